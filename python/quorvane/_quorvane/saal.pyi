from collections.abc import Sequence

from .enums import SAALKeyMode

class MainInterface:
    @staticmethod
    def get_last_error_message() -> str: ...
    @staticmethod
    def get_key_mode() -> SAALKeyMode: ...
    @staticmethod
    def set_key_mode(key_mode: SAALKeyMode) -> None: ...

class SensorInterface:
    XA_SEN_GEN_SENNUM: int
    XA_SEN_GEN_MINRNG: int
    XA_SEN_GEN_MAXRNG: int
    XA_SEN_GEN_RRLIM: int
    XA_SEN_GEN_RNGLIMFLG: int
    XA_SEN_GEN_SMSEN: int
    XA_SEN_GRN_LOCTYPE: int
    XA_SEN_GRN_POS1: int
    XA_SEN_GRN_POS2: int
    XA_SEN_GRN_POS3: int
    XA_SEN_GRN_ASTROLAT: int
    XA_SEN_GRN_ASTROLON: int
    XA_SEN_GRN_ECITIME: int
    XA_SEN_GEN_AZSIGMA: int
    XA_SEN_GEN_ELSIGMA: int
    XA_SEN_GEN_RGSIGMA: int
    XA_SEN_GEN_RRSIGMA: int
    XA_SEN_GEN_ARSIGMA: int
    XA_SEN_GEN_ERSIGMA: int
    XA_SEN_GEN_AZBIAS: int
    XA_SEN_GEN_ELBIAS: int
    XA_SEN_GEN_RGBIAS: int
    XA_SEN_GEN_RRBIAS: int
    XA_SEN_GEN_TIMEBIAS: int
    XA_SEN_SIZE: int
    @staticmethod
    def get(sen_key: int) -> SAALSensor: ...
    @staticmethod
    def prune_missing_locations() -> None: ...
    @staticmethod
    def get_all() -> list[SAALSensor]: ...
    @staticmethod
    def load_file(file_path: str) -> None: ...
    @staticmethod
    def get_arrays(sen_key: int) -> tuple[list[float], str]: ...
    @staticmethod
    def remove_all() -> None: ...
    @staticmethod
    def get_astronomical_ll(sen_key: int) -> list[float]: ...
    @staticmethod
    def get_lla(sen_key: int) -> list[float] | None: ...
    @staticmethod
    def get_loaded_keys() -> list[int]: ...
    @staticmethod
    def load_card(card: str) -> None: ...
    @staticmethod
    def remove_key(sen_key: int) -> None: ...
    @staticmethod
    def count_loaded() -> int: ...

class SAALSensor:
    def __init__(self, key: int) -> None: ...
    @property
    def key(self) -> int: ...
    @property
    def number(self) -> int: ...
    @property
    def minimum_range(self) -> float | None: ...
    @property
    def maximum_range(self) -> float | None: ...
    @property
    def range_rate_limit(self) -> float | None: ...
    @property
    def apply_range_limits(self) -> bool: ...
    @property
    def mobile(self) -> bool: ...
    @property
    def latitude(self) -> float | None: ...
    @property
    def longitude(self) -> float | None: ...
    @property
    def altitude(self) -> float | None: ...
    @property
    def astronomical_latitude(self) -> float: ...
    @property
    def astronomical_longitude(self) -> float: ...
    @property
    def azimuth_noise(self) -> float | None: ...
    @property
    def elevation_noise(self) -> float | None: ...
    @property
    def range_noise(self) -> float | None: ...
    @property
    def range_rate_noise(self) -> float | None: ...
    @property
    def azimuth_rate_noise(self) -> float | None: ...
    @property
    def elevation_rate_noise(self) -> float | None: ...
    @property
    def angular_noise(self) -> float | None: ...
    @property
    def description(self) -> str | None: ...

class ObsInterface:
    @staticmethod
    def get_csv_from_b3(b3_string: str) -> str: ...
    @staticmethod
    def load_from_b3(b3_string: str) -> int: ...
    @staticmethod
    def remove_key(obs_key: int) -> None: ...
    @staticmethod
    def get_field(ob_key: int, field_index: int) -> float: ...
    @staticmethod
    def get_array(ob_key: int) -> list[float]: ...
    @staticmethod
    def array_to_b3(xa_obs: Sequence[float]) -> str:
        """The B3 card that reads as the given 64-value observation array."""
    @staticmethod
    def count_loaded() -> int: ...
    @staticmethod
    def load_file(file_path: str) -> tuple[list[int], list[str]]:
        """Loads every readable card of the file; returns their keys in file
        order and one "line N: reason" text per refused line."""

class SAALObservation:
    XA_OBS_SECCLASS: int
    XA_OBS_SATNUM: int
    XA_OBS_SENNUM: int
    XA_OBS_DS50UTC: int
    XA_OBS_OBSTYPE: int
    XA_OBS_ELORDEC: int
    XA_OBS_AZORRA: int
    XA_OBS_RANGE: int
    XA_OBS_RANGERATE: int
    XA_OBS_ELRATE: int
    XA_OBS_AZRATE: int
    XA_OBS_RANGEACCEL: int
    XA_OBS_TRACKIND: int
    XA_OBS_ASTAT: int
    XA_OBS_SITETAG: int
    XA_OBS_SPADOCTAG: int
    XA_OBS_POSX: int
    XA_OBS_POSY: int
    XA_OBS_POSZ: int
    XA_OBS_VELX: int
    XA_OBS_VELY: int
    XA_OBS_VELZ: int
    XA_OBS_YROFEQNX: int
    XA_OBS_ABERRATION: int
    XA_OBS_AZORRABIAS: int
    XA_OBS_ELORDECBIAS: int
    XA_OBS_RGBIAS: int
    XA_OBS_RRBIAS: int
    XA_OBS_TIMEBIAS: int
    XA_OBS_RAZORRABIAS: int
    XA_OBS_RELORDECBIAS: int
    XA_OBS_SIGMATYPE: int
    XA_OBS_SIGMAEL1: int
    XA_OBS_SIGMAEL2: int
    XA_OBS_SIGMAEL3: int
    XA_OBS_SIGMAEL4: int
    XA_OBS_SIGMAEL5: int
    XA_OBS_SIGMAEL6: int
    XA_OBS_SIGMAEL7: int
    XA_OBS_SIGMAEL8: int
    XA_OBS_SIGMAEL9: int
    XA_OBS_SIGMAEL10: int
    XA_OBS_SIGMAEL11: int
    XA_OBS_SIGMAEL12: int
    XA_OBS_SIGMAEL13: int
    XA_OBS_SIGMAEL14: int
    XA_OBS_SIGMAEL15: int
    XA_OBS_SIGMAEL16: int
    XA_OBS_SIGMAEL17: int
    XA_OBS_SIGMAEL18: int
    XA_OBS_SIGMAEL19: int
    XA_OBS_SIGMAEL20: int
    XA_OBS_SIGMAEL21: int
    XA_OBS_SIZE: int
    def __init__(self, b3_string: str) -> None: ...
    @property
    def security_character(self) -> str: ...
    @property
    def satellite_number(self) -> int: ...
    @property
    def sensor_number(self) -> int: ...
    @property
    def epoch_ds50utc(self) -> float: ...
    @property
    def elevation_or_declination(self) -> float: ...
    @property
    def azimuth_or_right_ascension(self) -> float: ...
    @property
    def slant_range(self) -> float: ...
    @property
    def range_rate(self) -> float: ...
    @property
    def elevation_rate(self) -> float: ...
    @property
    def azimuth_rate(self) -> float: ...
    @property
    def range_acceleration(self) -> float: ...
    @property
    def observation_type(self) -> str: ...
    @property
    def track_position_indicator(self) -> int: ...
    @property
    def association_status(self) -> int: ...
    @property
    def site_tag(self) -> int: ...
    @property
    def spadoc_tag(self) -> int: ...
    @property
    def position(self) -> list[float]: ...

class EphemInterface:
    COORD_ECI: int
    COORD_J2K: int
    COORD_EFG: int
    COORD_ECR: int
    @staticmethod
    def add_satellite(sat_num: int, epoch_ds50_utc: float, ae: float, ke: float,
                      coord_sys: int) -> int: ...
    @staticmethod
    def add_state(sat_key: int, ds50_utc: float, pos: Sequence[float], vel: Sequence[float],
                  cov: Sequence[float] | None) -> None: ...
    @staticmethod
    def remove_key(key: int) -> None: ...
    @staticmethod
    def get_posvel_at_ds50(key: int, ds50_utc: float) -> tuple[list[float], list[float]]: ...
    @staticmethod
    def get_posvel_at_index(
        key: int, index: int
    ) -> tuple[float, list[float], list[float], list[list[float]]]: ...
    @staticmethod
    def get_number_of_states(key: int) -> int: ...

class TLEInterface:
    XA_TLE_SATNUM: int
    XA_TLE_EPOCH: int
    XA_TLE_NDOT: int
    XA_TLE_NDOTDOT: int
    XA_TLE_BSTAR: int
    XA_TLE_EPHTYPE: int
    XA_TLE_INCLI: int
    XA_TLE_NODE: int
    XA_TLE_ECCEN: int
    XA_TLE_OMEGA: int
    XA_TLE_MNANOM: int
    XA_TLE_MNMOTN: int
    XA_TLE_REVNUM: int
    XA_TLE_ELSETNUM: int
    XA_TLE_ORGSATNUM: int
    XA_TLE_BTERM: int
    XA_TLE_OBSTIME: int
    XA_TLE_EGR: int
    XA_TLE_EDR: int
    XA_TLE_VISMAG: int
    XA_TLE_RCS: int
    XA_TLE_AGOMGP: int
    XA_TLE_SP_BTERM: int
    XA_TLE_SP_OGPARM: int
    XA_TLE_SP_AGOM: int
    XA_TLE_SIZE: int
    XS_TLE_SECCLASS_1: int
    XS_TLE_SATNAME_12: int
    XS_TLE_OBJTYPE_11: int
    XS_TLE_SIZE: int
    XS_TLE_SECCLASS_0_1: int
    XS_TLE_SATNAME_1_12: int
    XS_TLE_OBJTYPE_13_1: int
    XS_TLE_LENGTH: int
    XF_TLE_SATNUM: int
    XF_TLE_CLASS: int
    XF_TLE_SATNAME: int
    XF_TLE_EPOCH: int
    XF_TLE_BSTAR: int
    XF_TLE_EPHTYPE: int
    XF_TLE_ELSETNUM: int
    XF_TLE_INCLI: int
    XF_TLE_NODE: int
    XF_TLE_ECCEN: int
    XF_TLE_OMEGA: int
    XF_TLE_MNANOM: int
    XF_TLE_MNMOTN: int
    XF_TLE_REVNUM: int
    XF_TLE_NDOT: int
    XF_TLE_NDOTDOT: int
    XF_TLE_AGOMGP: int
    XF_TLE_SP_AGOM: int
    XF_TLE_SP_BTERM: int
    XF_TLE_SP_OGPARM: int
    XF_TLE_ORGSATNUM: int
    XF_TLE_BTERM: int
    XF_TLE_OBSTIME: int
    XF_TLE_EGR: int
    XF_TLE_EDR: int
    XF_TLE_VISMAG: int
    XF_TLE_RCS: int
    XF_TLE_OBJTYPE: int
    XF_TLE_SATNAME_12: int
    TLETYPE_SGP: int
    TLETYPE_SGP4: int
    TLETYPE_XP: int
    TLETYPE_SP: int
    XF_TLEFORM_ORG: int
    XF_TLEFORM_CSV: int
    @staticmethod
    def lines_to_arrays(line_1: str, line_2: str) -> tuple[list[float], str]: ...
    @staticmethod
    def arrays_to_lines(xa_tle: Sequence[float], xs_tle: str) -> tuple[str, str]: ...
    @staticmethod
    def get_check_sums(line_1: str, line_2: str) -> tuple[int, int]: ...
    @staticmethod
    def load_from_arrays(xa_tle: Sequence[float], xs_tle: str) -> int: ...
    @staticmethod
    def remove_key(sat_key: int) -> None: ...
    @staticmethod
    def remove_all() -> None: ...
    @staticmethod
    def count_loaded() -> int: ...
