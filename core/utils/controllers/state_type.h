#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

namespace lyrette {

namespace StateTypes {
Q_NAMESPACE
QML_NAMED_ELEMENT(StateType)
// The phase every feature state carries; views choose loading, content or error from it.
enum class StateType { idle, loading, success, failure };
Q_ENUM_NS(StateType)
}  // namespace StateTypes

using StateType = StateTypes::StateType;

}  // namespace lyrette
