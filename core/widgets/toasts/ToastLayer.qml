import QtQuick
import Lyrette.Core

// The toaster's view: toasts gathered at the bottom end corner, newest at the bottom; each a
// text (destructive in the error colour) and, for an action toast, one small outline button.
Item {
    // Not "layer": inside an item that name is the item's own layer property.
    id: toastLayer

    property Toaster toaster

    Column {
        objectName: "toasts"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        // Above a docked composer field rather than over it.
        anchors.bottomMargin: 16 + (toastLayer.toaster ? toastLayer.toaster.keptClear : 0)
        spacing: 8
        width: Math.min(toastLayer.width - 32, 360)

        Repeater {
            model: toastLayer.toaster

            Rectangle {
                id: toast
                required property int toastId
                required property string text
                required property bool destructive
                required property string actionLabel
                required property var notice

                objectName: "toast"
                width: parent.width
                height: Math.max(48, (toast.notice ? noticeView.implicitHeight : row.implicitHeight) + 24)
                radius: 12
                color: AppThemeContext.colors.surfaceContainerHigh
                border.width: 1
                border.color: toast.destructive ? AppThemeContext.colors.error : AppThemeContext.colors.outlineVariant
                Accessible.role: Accessible.AlertMessage
                Accessible.name: toast.notice ? noticeView.Accessible.name : toast.text

                // A toast with a notice of its own shows only that.
                RetryNoticeView {
                    id: noticeView
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    visible: toast.notice !== null
                    notice: toast.notice
                }

                Row {
                    id: row
                    visible: toast.notice === null
                    x: 16
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 32
                    spacing: 12

                    Text {
                        objectName: "toastText"
                        width: parent.width - (action.visible ? action.width + 12 : 0)
                        anchors.verticalCenter: parent.verticalCenter
                        text: toast.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: toast.destructive ? AppThemeContext.colors.error : AppThemeContext.colors.onSurface
                        font: AppThemeContext.textTheme.bodyMedium.font
                    }

                    KitButton {
                        id: action
                        objectName: "toastAction"
                        visible: toast.actionLabel !== ""
                        anchors.verticalCenter: parent.verticalCenter
                        accessibleName: toast.actionLabel
                        implicitHeight: 32
                        action: function () {
                            toastLayer.toaster.activate(toast.toastId);
                        }

                        ButtonLabel {
                            text: toast.actionLabel
                        }
                    }
                }
            }
        }
    }
}
