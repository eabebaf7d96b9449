"""``python -m quorvane``: the command line of quorvane.cli."""

import sys

from .cli import main

sys.exit(main())
