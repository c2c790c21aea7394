#!/bin/sh
# Placeholder: builds the demo book and its first-run settings.
set -eu
mkdir -p "$2" "$3"
