#pragma once

#include <QCoroTask>
#include <QString>

#include "core/utils/enum_tokens.h"

namespace lyrette {

class PreferenceStore;

// Where the REST client goes: the in-process mock backend or the server.
enum class AppEnvironment { mock, production };

template <>
struct EnumNames<AppEnvironment> {
  static constexpr std::array<std::string_view, 2> names{"mock", "production"};
};

namespace AppEnvironments {
inline constexpr auto preferenceKey = "app.environment";
QString name(AppEnvironment environment);
// The member named under "app.environment"; production when absent or any other text.
AppEnvironment read(const PreferenceStore& preferences);
QCoro::Task<bool> write(PreferenceStore& preferences, AppEnvironment environment);
}  // namespace AppEnvironments

}  // namespace lyrette
