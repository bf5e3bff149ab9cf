#include "core/utils/enum_tokens.h"

#include <QVariant>

#include <nlohmann/json.hpp>

namespace lyrette {

EnumToken::EnumToken(const nlohmann::ordered_json& json) {
  if (json.is_string()) _text = QString::fromStdString(json.get_ref<const std::string&>());
}

EnumToken::EnumToken(const QVariant& value) {
  if (value.typeId() == QMetaType::QString) _text = value.toString();
}

}  // namespace lyrette
