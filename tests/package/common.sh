# Helpers shared by the install, package and manual page tests.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
