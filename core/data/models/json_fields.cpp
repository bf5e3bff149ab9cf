#include "core/data/models/json_fields.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <stdexcept>

namespace lyrette::json_fields {

const char* typeName(const nlohmann::ordered_json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string: return "String";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "int";
    case nlohmann::json::value_t::number_float: return "double";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::null: return "Null";
    case nlohmann::json::value_t::array: return "List";
    case nlohmann::json::value_t::object: return "Map";
    default: return "unknown";
  }
}

void fail(std::string_view field, const QString& message) {
  throw std::invalid_argument("Invalid argument (" + std::string(field) +
                              "): " + message.toStdString());
}

namespace {
[[noreturn]] void wrongType(std::string_view field, const char* expected,
                            const nlohmann::ordered_json& found) {
  fail(field, QStringLiteral("expected %1, found %2").arg(QLatin1String(expected),
                                                          QLatin1String(typeName(found))));
}
}  // namespace

const nlohmann::ordered_json& requireObject(const nlohmann::ordered_json& value,
                                            std::string_view field) {
  if (!value.is_object()) wrongType(field, "Map", value);
  return value;
}

const nlohmann::ordered_json& requireField(const nlohmann::ordered_json& object,
                                           std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) fail(key, QStringLiteral("required field is missing"));
  return *found;
}

const nlohmann::ordered_json* optionalField(const nlohmann::ordered_json& object,
                                            std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

QString requireString(const nlohmann::ordered_json& object, std::string_view key) {
  const auto& value = requireField(object, key);
  if (!value.is_string()) wrongType(key, "String", value);
  return QString::fromStdString(value.get_ref<const std::string&>());
}

int requireInt(const nlohmann::ordered_json& object, std::string_view key) {
  const auto& value = requireField(object, key);
  if (!value.is_number_integer()) wrongType(key, "int", value);
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > std::uint64_t(std::numeric_limits<int>::max())) {
      fail(key, QStringLiteral("%1 is out of range").arg(number));
    }
    return int(number);
  }
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
    fail(key, QStringLiteral("%1 is out of range").arg(number));
  }
  return int(number);
}

std::optional<QString> optionalString(const nlohmann::ordered_json& object,
                                      std::string_view key) {
  const auto* value = optionalField(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongType(key, "String", *value);
  return QString::fromStdString(value->get_ref<const std::string&>());
}

}  // namespace lyrette::json_fields
