#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string_view>

// Typed reads of JSON fields for the record readers. A failed read throws std::invalid_argument
// naming the field, the type expected and the type found, e.g.
// "Invalid argument (status): expected int, found String".
namespace lyrette::json_fields {

// "String", "int", "double", "bool", "Null", "List" or "Map".
const char* typeName(const nlohmann::ordered_json& value);

[[noreturn]] void fail(std::string_view field, const QString& message);

const nlohmann::ordered_json& requireObject(const nlohmann::ordered_json& value,
                                            std::string_view field);
// The value of a key that must be present (null counts as present).
const nlohmann::ordered_json& requireField(const nlohmann::ordered_json& object,
                                           std::string_view key);
// The value of an optional key, or nullptr when it is absent or null.
const nlohmann::ordered_json* optionalField(const nlohmann::ordered_json& object,
                                            std::string_view key);

QString requireString(const nlohmann::ordered_json& object, std::string_view key);
int requireInt(const nlohmann::ordered_json& object, std::string_view key);
// Absent or null give none; any other type than a string fails.
std::optional<QString> optionalString(const nlohmann::ordered_json& object, std::string_view key);

}  // namespace lyrette::json_fields
