# make run  — build and start the app on the mock environment in a throw-away profile
# make test — build and run every test suite
# make package — build a Debian package (.deb) under build/package
# make sanitize — build with ASan and UBSan in build-sanitize and run the unit and quick suites
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

SANITIZE_DIR ?= build-sanitize

.PHONY: run test build deps configure clean sanitize package

run: build
	scripts/run-app.sh $(BUILD_DIR)/app/lyrette

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j$(JOBS)

build: configure
	cmake --build $(BUILD_DIR) -j$(JOBS)

configure: deps
	@test -f $(BUILD_DIR)/build.ninja || cmake -S . -B $(BUILD_DIR) -G Ninja

sanitize: deps
	@test -f $(SANITIZE_DIR)/build.ninja || \
	  cmake -S . -B $(SANITIZE_DIR) -G Ninja -DLYRETTE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(SANITIZE_DIR) -j$(JOBS)
	cd $(SANITIZE_DIR) && ctest -L '^(unit|quick)$$' --output-on-failure -j$(JOBS)

package: build
	cmake --build $(BUILD_DIR) --target package

deps:
	scripts/install-deps.sh

clean:
	rm -rf $(BUILD_DIR)
