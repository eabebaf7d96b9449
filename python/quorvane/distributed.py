"""Close-approach screening spread over a Dask cluster.

Needs the optional extra ``pip install quorvane[distributed]`` (dask with
dask.distributed); ``import quorvane`` never imports it.

The vs-many pair space of a catalog is cut into blocks: the catalog in
``blocks`` chunks of neighbouring orbit shells (by periapsis), and for
chunks i <= j the pairs within chunk i (i == j) or between chunks i and j
(i < j). Each block travels to a worker as
element-set text with the satellites' ids, never as objects; the worker
screens it with the same filter and refinement as
``Constellation.get_ca_report_vs_many`` and returns its records, which are
merged into one report in the order that call gives.

To screen on an existing cluster, connect a client to its scheduler::

    from dask.distributed import Client
    from quorvane.distributed import screen

    client = Client("tcp://scheduler-host:8786")
    report = screen(constellation, start, end, 5.0, client=client)
"""

from . import _quorvane

__all__ = ["screen"]


_pool_sized = False


def _pool_width_of_this_worker():
    """Sizes this worker process's pool to the threads Dask gave it, before
    its first block creates the pool."""
    global _pool_sized
    if _pool_sized:
        return
    from dask.distributed import get_worker

    _quorvane.set_thread_count(get_worker().state.nthreads)
    _pool_sized = True


def _epoch_text(epoch):
    """An Epoch as plain values: (days since 1950, time system name)."""
    return epoch.days_since_1950, str(epoch.time_system).rsplit(".", 1)[-1]


def _epoch(days, system_name):
    from ._quorvane.enums import TimeSystem
    from ._quorvane.time import Epoch

    return Epoch.from_days_since_1950(days, getattr(TimeSystem, system_name))


def _screen_block(first, second, start, end, threshold):
    _pool_width_of_this_worker()
    return _quorvane._screen_block(first, second, _epoch(*start), _epoch(*end), threshold)


def _chunks(items, count):
    size, extra = divmod(len(items), count)
    out, at = [], 0
    for k in range(count):
        step = size + (1 if k < extra else 0)
        out.append(items[at:at + step])
        at += step
    return out


def screen(catalog, start, end, threshold, *, client=None, blocks=None):
    """Screen every pair of a catalog for close approaches on a Dask cluster.

    catalog: a Constellation or a TLECatalog; records come in the order of
        its keys(), as Constellation.get_ca_report_vs_many orders them (for a
        TLECatalog, as a constellation with the catalog's key order would).
    start, end: Epoch of the window; threshold: distance in km.
    client: a dask.distributed.Client; by default the current one.
    blocks: the number of catalog chunks (the pair space then has
        blocks * (blocks + 1) / 2 blocks); by default the number of workers.

    Returns a CloseApproachReport with the records of the single-process
    get_ca_report_vs_many of the same satellites, in its order. Blocks sample
    their members in other batches than the whole catalog does, so a time of
    closest approach may differ within the refinement's 1e-6 s tolerance (2
    of 49 446 records of a 30 000-object day, by 3e-7 s and 4e-11 km).
    """
    from dask.distributed import default_client

    texts = _quorvane._element_texts(catalog)
    if blocks is not None and (not isinstance(blocks, int) or isinstance(blocks, bool)
                               or blocks < 1):
        raise ValueError(f"argument 'blocks': expected a positive int, got {blocks!r}")
    # A bad window or threshold is refused here, before any work is sent.
    _quorvane._screen_block([], [], start, end, threshold)
    client = client if client is not None else default_client()
    if blocks is None:
        blocks = max(1, len(client.scheduler_info(n_workers=-1)["workers"]))
    # Chunks of neighbouring orbit shells: a block of two chunks then holds
    # only the members that may come near the other chunk (the worker drops
    # the rest), where chunks of mixed shells would each hold everything.
    by_shell = sorted(texts, key=lambda text: text[3])
    chunks = [[text[:3] for text in chunk] for chunk in _chunks(by_shell, blocks) if chunk]
    scattered = client.scatter(chunks)
    window = (_epoch_text(start), _epoch_text(end), threshold)
    futures = [client.submit(_screen_block, scattered[i], [] if i == j else scattered[j],
                             *window, pure=False)
               for i in range(len(chunks)) for j in range(i, len(chunks))]
    position = {text[0]: k for k, text in enumerate(texts)}
    records = []
    for block in client.gather(futures):
        for primary, secondary, day, distance in block:
            if position[primary] > position[secondary]:
                primary, secondary = secondary, primary
            records.append((position[primary], position[secondary], primary, secondary, day,
                            distance))
    records.sort(key=lambda r: (r[0], r[1]))
    return _quorvane._close_approach_report(start, end, threshold, [r[2:] for r in records],
                                            catalog)
