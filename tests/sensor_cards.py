"""Builds sensor card pairs from values (the column layout of docs/formats.md)."""


def sensor_cards(number=211, description="TEST SITE", location_type=3,
                 position=(40.0, -105.0, 1.6), view_type="D", ignore_range_limits=False,
                 mobile=False, elevation=(0.0, 90.0), azimuth=(0.0, 360.0),
                 range_limits=(0.0, 0.0), range_rate_limit=0.0,
                 noise=(0.0, 0.0, 0.0, 0.0, 0.0, 0.0)):
    """The location card and the limits card of one sensor, as one text."""
    digits = 6 if location_type == 3 else 4
    location = (f"{number:3d}L{location_type} "
                f"{position[0]:11.{digits}f}{position[1]:11.{digits}f}{position[2]:11.4f} "
                f"{description:<24.24s}")
    limits = (f"{number:3d}V{view_type}{int(ignore_range_limits)}{int(mobile)}"
              f"{elevation[0]:5.1f}{elevation[1]:5.1f}{azimuth[0]:5.1f}{azimuth[1]:5.1f}"
              f"{range_limits[0]:7.1f}{range_limits[1]:7.1f}{range_rate_limit:5.2f}"
              f"{noise[0]:6.4f}{noise[1]:6.4f}{noise[2]:6.4f}{noise[3]:6.4f}"
              f"{noise[4]:5.3f}{noise[5]:5.3f}")
    assert len(location) == 64 and len(limits) == 80
    return location + "\n" + limits
