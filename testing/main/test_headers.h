// The headers that most test files include: in a batched clang build they are compiled once
// for every test program (testing/main/CMakeLists.txt) instead of once per batch. Each test
// file still includes what it uses itself; scripts/compile-alone checks it without them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>
