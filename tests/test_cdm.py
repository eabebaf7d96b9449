"""Conjunction data messages: reading KVN and XML, writing them back, and
refusing messages that cannot be used with the file, line and key."""

import math
import re

import numpy as np
import pytest

from quorvane import CartesianState, CartesianVector, ReferenceFrame
from quorvane.conjunction import CDMError, read_cdm, write_cdm

AXES = ("R", "T", "N", "RDOT", "TDOT", "NDOT")
# A positive-definite RTN covariance in m, m/s (rows as in a message).
_ROOT = np.array([[40.0, 0, 0, 0, 0, 0], [-30.0, 200.0, 0, 0, 0, 0], [2.0, 5.0, 15.0, 0, 0, 0],
                  [0.01, -0.2, 0.001, 0.05, 0, 0], [-0.03, 0.002, 0.0, 0.01, 0.03, 0],
                  [0.0, 0.001, -0.004, 0.0, 0.002, 0.02]])
COVARIANCE_M = _ROOT @ _ROOT.T
STATES = {
    "OBJECT1": (2570.097065, 2244.654904, 6281.497978, 4.418769571, 4.833547743, -3.526774282),
    "OBJECT2": (2569.540800, 2245.093614, 6281.599946, -2.888612500, -6.007247516, 3.328770172),
}


def covariance_lines(scale=1.0):
    lines = []
    for i in range(6):
        for j in range(i + 1):
            value = COVARIANCE_M[i, j] * (scale if (i, j) == (1, 1) else 1.0)
            lines.append((f"C{AXES[i]}_{AXES[j]}", f"{value:.10e}"))
    return lines


def kvn_message(frame="EME2000", drop=None, scale=1.0):
    """A message as an operator's tool writes it: units, comments, a key of a
    later format version, an upper-case exponent, a + sign, a Unicode minus."""
    text = [
        "CCSDS_CDM_VERS = 1.0", "CREATION_DATE = 2026-12-09T17:44:03.114",
        "ORIGINATOR = TEST-OPS", "MESSAGE_FOR = SAT-A", "MESSAGE_ID = 20261210-0001",
        "COMMENT HBR = 12.5 [m]", "TCA = 2026-12-10T08:15:27.123456",
        "MISS_DISTANCE = 715 [m]", "RELATIVE_SPEED = 14762.5 [m/s]",
        "RELATIVE_POSITION_R = +27.4 [m]", "RELATIVE_POSITION_T = \u2212604.9 [m]",
        "RELATIVE_POSITION_N = 383.1 [m]", "CONJUNCTION_ID = ABC-17",
        "COLLISION_PROBABILITY = 4.835E-05",
    ]
    for label, state in STATES.items():
        first = label == "OBJECT1"
        text += [f"OBJECT = {label}", f"OBJECT_DESIGNATOR = {'12345' if first else '30337'}",
                 "CATALOG_NAME = SATCAT", f"OBJECT_NAME = {'SAT A' if first else 'FRAGMENT'}",
                 "INTERNATIONAL_DESIGNATOR = 2019-030A", "EPHEMERIS_NAME = NONE",
                 "COVARIANCE_METHOD = CALCULATED", "MANEUVERABLE = N/A", f"REF_FRAME = {frame}",
                 "AREA_PC = 5.2 [m**2]", "MASS = 251.6 [kg]"]
        text += [f"{key} = {value} [km]" for key, value in zip(("X", "Y", "Z"), state[:3])]
        text += [f"{key} = {value} [km/s]" for key, value in zip(("X_DOT", "Y_DOT", "Z_DOT"),
                                                                  state[3:])]
        text += [f"{key} = {value} [m**2]" for key, value in covariance_lines(scale)]
    if drop is not None:
        text = [line for line in text if not line.startswith(drop + " ")]
    return "\n".join(text) + "\n"


def xml_message():
    """The same message in XML, two of them in an <ndm> wrapper, with a
    namespace and comments."""
    def leaves(pairs):
        return "".join(f"<{k}>{v}</{k}>" for k, v in pairs)

    segments = ""
    for label, state in STATES.items():
        first = label == "OBJECT1"
        metadata = [("OBJECT", label), ("OBJECT_DESIGNATOR", "12345" if first else "30337"),
                    ("CATALOG_NAME", "SATCAT"), ("OBJECT_NAME", "SAT A" if first else "FRAGMENT"),
                    ("INTERNATIONAL_DESIGNATOR", "2019-030A"), ("EPHEMERIS_NAME", "NONE"),
                    ("COVARIANCE_METHOD", "CALCULATED"), ("MANEUVERABLE", "N/A"),
                    ("REF_FRAME", "EME2000")]
        segments += (f"<segment><metadata>{leaves(metadata)}</metadata><data>"
                     f"<additionalParameters><AREA_PC units='m**2'>5.2</AREA_PC><MASS>251.6</MASS>"
                     f"</additionalParameters><stateVector>"
                     f"{leaves(zip(('X', 'Y', 'Z', 'X_DOT', 'Y_DOT', 'Z_DOT'), state))}"
                     f"</stateVector><covarianceMatrix>{leaves(covariance_lines())}"
                     f"</covarianceMatrix></data></segment>")
    cdm = ("<cdm id='CCSDS_CDM_VERS' version='1.0'><header>"
           "<CREATION_DATE>2026-12-09T17:44:03.114</CREATION_DATE><ORIGINATOR>TEST-OPS</ORIGINATOR>"
           "<MESSAGE_FOR>SAT-A</MESSAGE_FOR><MESSAGE_ID>20261210-0001</MESSAGE_ID></header><body>"
           "<relativeMetadataData><COMMENT>HBR = 12.5 [m]</COMMENT><!-- note -->"
           "<TCA>2026-344T08:15:27.123456</TCA><MISS_DISTANCE units='m'>715</MISS_DISTANCE>"
           "<RELATIVE_SPEED>14762.5</RELATIVE_SPEED><relativeStateVector>"
           "<RELATIVE_POSITION_R>27.4</RELATIVE_POSITION_R>"
           "<RELATIVE_POSITION_T>-604.9</RELATIVE_POSITION_T>"
           "<RELATIVE_POSITION_N>383.1</RELATIVE_POSITION_N></relativeStateVector>"
           "<CONJUNCTION_ID>ABC-17</CONJUNCTION_ID>"
           "<COLLISION_PROBABILITY>4.835e-05</COLLISION_PROBABILITY></relativeMetadataData>"
           f"{segments}</body></cdm>")
    return f"<?xml version='1.0'?>\n<ndm xmlns='urn:test:ndm'>\n{cdm}\n{cdm}\n</ndm>\n"


def numbers(message):
    """Every number a message holds, for comparing two readings exactly."""
    values = [message.tca.days_since_1950, message.miss_distance, message.relative_speed,
              message.reported_collision_probability, message.hard_body_radius]
    for obj in message.objects:
        s = obj.state
        values += [s.position.x, s.position.y, s.position.z, s.velocity.x, s.velocity.y,
                   s.velocity.z, *obj.covariance_rtn.ravel()]
    return values


def test_kvn_values_in_km_and_extra_keys_kept():
    message, = read_cdm(kvn_message())
    assert message.tca.to_iso() == "2026-12-10T08:15:27.123"
    assert message.miss_distance == 0.715
    assert message.relative_speed == 14.7625
    assert message.hard_body_radius == 0.0125
    assert message.reported_collision_probability == 4.835e-05
    assert message.message_id == "20261210-0001"
    assert message.extra["CONJUNCTION_ID"] == "ABC-17"
    assert message.extra["MESSAGE_FOR"] == "SAT-A"
    assert float(message.extra["RELATIVE_POSITION_T"].replace("\u2212", "-")) == -604.9
    first, second = message.objects
    assert (first.name, first.designator, second.name) == ("SAT A", "12345", "FRAGMENT")
    assert first.extra["MASS"] == "251.6" and first.extra["COVARIANCE_METHOD"] == "CALCULATED"
    assert first.state.get_frame() == ReferenceFrame.J2000
    assert first.state.position.x == 2570.097065
    np.testing.assert_allclose(first.covariance_rtn, COVARIANCE_M * 1e-6, rtol=1e-15)


def test_xml_reads_as_the_kvn_does():
    kvn, = read_cdm(kvn_message())
    messages = read_cdm(xml_message())
    assert len(messages) == 2
    for message in messages:
        assert numbers(message) == numbers(kvn)
        assert message.extra["CONJUNCTION_ID"] == "ABC-17"


@pytest.mark.parametrize("form", ["kvn", "xml"])
def test_reading_what_we_write_gives_the_same_numbers(tmp_path, form):
    original = read_cdm(kvn_message())[0]
    path = tmp_path / f"message.{form}"
    write_cdm(original, path, format=form)
    again, = read_cdm(str(path))
    assert numbers(again) == numbers(original)
    assert again.extra == original.extra
    assert [o.extra for o in again.objects] == [o.extra for o in original.objects]
    assert (again.message_id, again.originator, again.creation_date) == (
        original.message_id, original.originator, original.creation_date)


def test_several_messages_round_trip_in_one_file(tmp_path):
    message = read_cdm(kvn_message())[0]
    for form in ("kvn", "xml"):
        path = tmp_path / f"two.{form}"
        write_cdm([message, message], path, format=form)
        assert [numbers(m) for m in read_cdm(str(path))] == [numbers(message)] * 2


def test_j2000_covariance_turns_the_rtn_one_by_the_inertial_axes():
    message, = read_cdm(kvn_message())
    obj = message.objects[0]
    r = np.array(STATES["OBJECT1"][:3])
    v = np.array(STATES["OBJECT1"][3:])
    radial = r / np.linalg.norm(r)
    normal = np.cross(r, v) / np.linalg.norm(np.cross(r, v))
    rotation = np.vstack([radial, np.cross(normal, radial), normal])
    block = np.kron(np.eye(2), rotation)
    np.testing.assert_allclose(obj.covariance, block.T @ obj.covariance_rtn @ block,
                               rtol=1e-12, atol=1e-20)


def test_itrf_states_are_turned_to_j2000_with_the_earth_rotation():
    eme, = read_cdm(kvn_message())
    itrf, = read_cdm(kvn_message(frame="ITRF"))
    expected = CartesianState(itrf.tca, CartesianVector(*STATES["OBJECT1"][:3]),
                              CartesianVector(*STATES["OBJECT1"][3:]),
                              ReferenceFrame.ECR).to_frame(ReferenceFrame.J2000)
    got = itrf.objects[0].state
    assert got.get_frame() == ReferenceFrame.J2000
    assert got.position.x == expected.position.x and got.velocity.z == expected.velocity.z
    # The position only turns; the velocity gains the ground's rotation.
    speed = math.dist([got.velocity.x, got.velocity.y, got.velocity.z], [0, 0, 0])
    assert abs(speed - math.dist(STATES["OBJECT1"][3:], [0, 0, 0])) > 0.01
    assert math.isclose(math.dist([got.position.x, got.position.y, got.position.z], [0, 0, 0]),
                        math.dist(STATES["OBJECT1"][:3], [0, 0, 0]), rel_tol=1e-12)
    assert eme.objects[0].state.position.x != got.position.x


def nine_by_nine():
    text = kvn_message()
    rows = {"DRG": 7, "SRP": 8, "THR": 9}
    extra = []
    for name, row in rows.items():
        for j, axis in enumerate(AXES + ("DRG", "SRP", "THR")[:row - 6]):
            extra.append(f"C{name}_{axis} = {0.5 if axis == name else 0.0}")
    insert = "\n".join(extra) + "\n"
    return text.replace("OBJECT = OBJECT2", insert + "OBJECT = OBJECT2") + insert


def test_nine_by_nine_covariance_keeps_its_extra_rows(tmp_path):
    message, = read_cdm(nine_by_nine())
    covariance = message.objects[0].covariance_rtn
    assert covariance.shape == (9, 9)
    assert covariance[6, 6] == 0.5 and covariance[7, 7] == 0.5
    assert covariance[8, 8] == 0.5e-6  # m^2/s^4 to km^2/s^4
    assert message.objects[0].covariance.shape == (6, 6)
    write_cdm(message, tmp_path / "nine.cdm")
    assert numbers(read_cdm(str(tmp_path / "nine.cdm"))[0]) == numbers(message)


@pytest.mark.parametrize("text, key, reason", [
    (kvn_message(drop="TCA"), "TCA", "mandatory"),
    (kvn_message(drop="CNDOT_NDOT"), "CNDOT_NDOT", "mandatory"),
    (kvn_message(drop="REF_FRAME"), "REF_FRAME", "mandatory"),
    (kvn_message(frame="TOD"), "REF_FRAME", "unknown frame"),
    (kvn_message(scale=-1.0), "CR_R", "positive semi-definite"),
    (kvn_message().replace("MISS_DISTANCE = 715", "MISS_DISTANCE = seven"), "MISS_DISTANCE",
     "not a number"),
    (kvn_message().replace("TCA = 2026-12-10T", "TCA = 2026-13-10T"), "TCA", "not a date"),
])
def test_bad_messages_name_file_line_and_key(tmp_path, text, key, reason):
    path = tmp_path / "bad.cdm"
    path.write_text(text)
    with pytest.raises(CDMError, match=reason) as raised:
        read_cdm(str(path))
    message = str(raised.value)
    assert str(path) in message and f"key {key}" in message
    line = int(re.search(r"line (\d+)", message).group(1))
    assert 1 <= line <= text.count("\n")
    assert isinstance(raised.value, ValueError)


def test_bad_line_number_points_at_the_key():
    text = kvn_message(frame="TOD")
    with pytest.raises(CDMError) as raised:
        read_cdm(text)
    line = int(re.search(r"line (\d+)", str(raised.value)).group(1))
    assert text.splitlines()[line - 1] == "REF_FRAME = TOD"


@pytest.mark.parametrize("prolog", [
    "<!DOCTYPE cdm [<!ENTITY boom 'x'>]>",
    "<!DOCTYPE cdm SYSTEM 'file:///etc/passwd'>",
])
def test_xml_with_document_types_or_entities_is_refused(prolog):
    text = xml_message().replace("<?xml version='1.0'?>\n", f"<?xml version='1.0'?>\n{prolog}\n")
    with pytest.raises(CDMError, match="document type"):
        read_cdm(text)


def test_message_without_radius_needs_one():
    message, = read_cdm(kvn_message().replace("COMMENT HBR = 12.5 [m]\n", ""))
    assert message.hard_body_radius is None
    with pytest.raises(ValueError, match="hard-body radius"):
        message.collision_probability()
