"""Close-approach screening spread over a Dask cluster.

Needs the optional extra ``pip install quorvane[distributed]`` (dask with
dask.distributed); ``import quorvane`` never imports it.

The vs-many pair space of a catalog is cut into blocks: the catalog in
``blocks`` chunks of neighbouring orbit shells (by periapsis), and for
chunks i <= j the pairs within chunk i (i == j) or between chunks i and j
(i < j). Each block travels to a worker as the element sets' numbers at
full precision with the members' positions, never as objects; the worker
screens it on the library's pool as it finds it, with the same filter and
refinement as ``Constellation.get_ca_report_vs_many``, and returns its
records, which are merged into one report in the order that call gives,
bit for bit.

To screen on an existing cluster, connect a client to its scheduler::

    from dask.distributed import Client
    from quorvane.distributed import screen

    client = Client("tcp://scheduler-host:8786")
    report = screen(constellation, start, end, 5.0, client=client)
"""

from . import _quorvane

__all__ = ["screen"]

# Blocks of the pair space grow as the square of the chunks: 64 chunks are
# 2 080 tasks, more than any cluster keeps busy on one catalog.
MAX_BLOCKS = 64


def _epoch_text(epoch):
    """An Epoch as plain values: (days since 1950, time system name)."""
    return epoch.days_since_1950, str(epoch.time_system).rsplit(".", 1)[-1]


def _epoch(days, system_name):
    from ._quorvane.enums import TimeSystem
    from ._quorvane.time import Epoch

    return Epoch.from_days_since_1950(days, getattr(TimeSystem, system_name))


def _screen_block(first, second, start, end, threshold, every_approach):
    """One block on a worker, on the library's pool as that worker has it."""
    try:
        return _quorvane._screen_block(first, second, _epoch(*start), _epoch(*end), threshold,
                                       every_approach)
    except Exception:
        raise
    except BaseException as error:
        # Dask does not hand a BaseException back to the caller: the
        # gather would wait for ever.
        raise RuntimeError(f"{type(error).__name__}: {error}") from error


def _chunks(items, count):
    size, extra = divmod(len(items), count)
    out, at = [], 0
    for k in range(count):
        step = size + (1 if k < extra else 0)
        out.append(items[at:at + step])
        at += step
    return out


def screen(catalog, start, end, threshold, *, client=None, blocks=None, every_approach=False):
    """Screen every pair of a catalog for close approaches on a Dask cluster.

    catalog: a Constellation or a TLECatalog; records come in the order of
        its keys(), as Constellation.get_ca_report_vs_many orders them (for a
        TLECatalog, as a constellation with the catalog's key order would).
    start, end: Epoch of the window; threshold: distance in km.
    client: a dask.distributed.Client; by default the current one.
    blocks: the number of catalog chunks, 1 to MAX_BLOCKS (the pair space
        then has blocks * (blocks + 1) / 2 blocks, never more chunks than
        members); by default the number of workers, at most MAX_BLOCKS.
    every_approach: every local minimum under the threshold, not only each
        pair's nearest, as get_ca_report_vs_many gives them.

    Returns a CloseApproachReport with the records of the single-process
    get_ca_report_vs_many of the same satellites, in its order, bit for bit
    whatever the split. Element sets travel as their numbers at full
    precision, so any member screens (catalogue numbers above 339 999 too).
    A failure in any block is raised here.
    """
    from dask.distributed import default_client

    if blocks is not None and (not isinstance(blocks, int) or isinstance(blocks, bool)
                               or not 1 <= blocks <= MAX_BLOCKS):
        raise ValueError(f"argument 'blocks': expected an int from 1 to {MAX_BLOCKS}, "
                         f"got {blocks!r}")
    every_approach = bool(every_approach)
    members = _quorvane._element_records(catalog)
    # A bad window or threshold is refused here, before any work is sent.
    _quorvane._screen_block([], [], start, end, threshold, every_approach)
    if not members:
        return _quorvane._close_approach_report(start, end, threshold, [], catalog)
    client = client if client is not None else default_client()
    if blocks is None:
        workers = len(client.scheduler_info(n_workers=-1)["workers"])
        blocks = min(MAX_BLOCKS, max(1, workers))
    # Chunks of neighbouring orbit shells: a block of two chunks then holds
    # only the members that may come near the other chunk (the worker drops
    # the rest), where chunks of mixed shells would each hold everything.
    by_shell = sorted(members, key=lambda member: member[2])
    chunks = [[(position, record) for position, _, _, record in chunk]
              for chunk in _chunks(by_shell, min(blocks, len(members))) if chunk]
    scattered = client.scatter(chunks)
    window = (_epoch_text(start), _epoch_text(end), threshold, every_approach)
    futures = [client.submit(_screen_block, scattered[i], [] if i == j else scattered[j],
                             *window, pure=False)
               for i in range(len(chunks)) for j in range(i, len(chunks))]
    records = []
    for block in client.gather(futures):
        for primary, secondary, day, distance in block:
            if primary > secondary:
                primary, secondary = secondary, primary
            records.append((primary, secondary, day, distance))
    records.sort(key=lambda r: (r[0], r[1], r[2]))
    return _quorvane._close_approach_report(start, end, threshold, records, catalog)
