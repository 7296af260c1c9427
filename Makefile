.PHONY: setup build run test bench

# Installs what is missing, builds, starts the stand-in services and opens the client.
run: setup build
	bash scripts/run.sh

# Installs what is missing, builds and runs every test.
test: setup build
	bash scripts/test.sh

setup:
	bash scripts/setup.sh

build:
	bash scripts/build.sh

bench: setup build
	bash scripts/bench.sh
