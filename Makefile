.PHONY: setup build run test bench

# Installs what is missing, builds what the client needs (the front end and the Linux shell, each
# only when it changed), starts the stand-in services and opens the client.
run:
	bash scripts/setup.sh run
	bash scripts/build.sh run
	bash scripts/run.sh

# Installs what is missing, builds everything (the Windows cross build and the sanitised unit tests
# too) and runs every test.
test:
	bash scripts/setup.sh
	bash scripts/build.sh
	bash scripts/test.sh

setup:
	bash scripts/setup.sh

build:
	bash scripts/build.sh

bench: setup build
	bash scripts/bench.sh
