#!/bin/sh
# The README, shown by the documentation viewer at the end of QX's first run.
exec "$(dirname "$0")/QX_DOCS.COM" README.MD "QX: Read Me"
