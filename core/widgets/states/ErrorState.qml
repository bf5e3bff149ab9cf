import QtQuick
import Lyrette.Core

// The load failed: the message with a retry, announced as soon as it shows.
EmptyState {
    id: errorBlock

    property string message
    property var retry: null

    icon: "error_outline"
    title: errorBlock.message
    destructive: true
    Accessible.role: Accessible.AlertMessage
    Accessible.name: errorBlock.message

    action: Component {
        StateAction {
            objectName: "retry"
            focus: true
            label: LocaleScope.texts.commonRetry
            action: errorBlock.retry
        }
    }
}
