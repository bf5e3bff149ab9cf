#pragma once

#include <array>
#include <string_view>

#include <QCoroTask>

#include "core/mock/debug_choice.h"
#include "core/utils/enum_tokens.h"

namespace lyrette {

class PreferenceStore;

// Which simulated account and history the mock world is seeded with; the developer tools'
// menu order.
enum class MockScenario { lived, newcomer, quiet, resolving, moderated };

template <>
struct EnumNames<MockScenario> {
  static constexpr std::array<std::string_view, 5> names{"lived", "newcomer", "quiet", "resolving",
                                                         "moderated"};
};

// How the simulated network between the app and the mock world behaves.
enum class MockLink { healthy, offline, flaky };

template <>
struct EnumNames<MockLink> {
  static constexpr std::array<std::string_view, 3> names{"healthy", "offline", "flaky"};
};

// What a link does to a request it does not let through: cut fails it in transport,
// unavailable answers 503.
enum class MockDrop { cut, unavailable };

template <>
struct EnumNames<MockDrop> {
  static constexpr std::array<std::string_view, 2> names{"cut", "unavailable"};
};

namespace MockScenarios {
inline constexpr auto preferenceKey = "app.scenario";
DebugChoice choice(MockScenario scenario);
// The value named exactly under "app.scenario"; lived when absent or naming no value.
MockScenario read(const PreferenceStore& preferences);
// Throws AppException when the store could not write it.
QCoro::Task<> write(PreferenceStore& preferences, MockScenario scenario);
}  // namespace MockScenarios

namespace MockLinks {
inline constexpr auto preferenceKey = "app.mockLink";
DebugChoice choice(MockLink link);
// The value named exactly under "app.mockLink"; healthy when absent or naming no value.
MockLink read(const PreferenceStore& preferences);
// Throws AppException when the store could not write it.
QCoro::Task<> write(PreferenceStore& preferences, MockLink link);
}  // namespace MockLinks

}  // namespace lyrette
