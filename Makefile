# make run  — build and start the app on the mock environment in a throw-away profile
# make test — build and run every test suite
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps configure clean

run: build
	scripts/run-app.sh $(BUILD_DIR)/app/lyrette

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja

deps:
	scripts/install-deps.sh

clean:
	rm -rf $(BUILD_DIR)
