#!/usr/bin/env bash
# The manual pages and the package's change log name the version the build gives the programs:
# a release that moves the version on must move them too.
#   version_test.sh SOURCE_DIR VERSION
set -euo pipefail

source_dir=$1
version=$2
status=0
mismatch() {
    echo "version test: $*" >&2
    status=1
}

for page in "$source_dir"/docs/man/*.1; do
    # .TH TITLE SECTION DATE SOURCE MANUAL, the source being "Vistarelle VERSION".
    title=$(grep -m1 '^\.TH ' "$page" || true)
    [[ $title == *" \"Vistarelle $version\" "* ]] ||
        mismatch "$(basename "$page")'s .TH line does not name Vistarelle $version: $title"
done

# The latest entry comes first: "vistarelle (VERSION-REVISION) DISTRIBUTION; urgency=...".
entry=$(head -n1 "$source_dir/packaging/changelog")
[[ $entry =~ ^vistarelle\ \(([^\)]+)-[0-9]+\)\  && ${BASH_REMATCH[1]} == "$version" ]] ||
    mismatch "packaging/changelog's latest entry is not for $version: $entry"
exit $status
