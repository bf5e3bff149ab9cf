import QtQuick
import Lyrette.Core

// Shown when the start-up load fails: the error with a retry, or a loading line while a
// retry runs. A small application of its own: system theme mode, comfortable density, flat
// glass, and its own window chrome.
FocusScope {
    id: screen

    required property StartupFailureState failure

    AppThemeScope {
        id: themes
        anchors.fill: parent
        themeMode: 0  // AppTheme.ThemeMode.system
        density: 0  // comfortable

        Rectangle {
            anchors.fill: parent
            color: AppThemeContext.colors.surface
        }

        AppFrame {
            anchors.fill: parent
            density: 0
            glass: 0
            windowChrome: screen.failure.windowChrome
            texts: screen.failure.texts

            Column {
                anchors.centerIn: parent
                spacing: 20

                Text {
                    objectName: "loading"
                    visible: screen.failure.retrying
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Loading"
                    textFormat: Text.PlainText
                    color: AppThemeContext.colors.onSurfaceVariant
                    font: AppThemeContext.textTheme.bodyLarge.font
                }

                Text {
                    objectName: "message"
                    visible: !screen.failure.retrying
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Couldn't start the app"
                    textFormat: Text.PlainText
                    color: AppThemeContext.colors.onSurface
                    font: AppThemeContext.textTheme.titleMedium.font
                }

                Rectangle {
                    id: retryButton
                    objectName: "retry"
                    visible: !screen.failure.retrying
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: label.implicitWidth + 40
                    height: AppThemeContext.tapZone
                    radius: height / 2
                    color: tap.pressed ? AppThemeContext.colors.surfaceContainerHigh : AppThemeContext.colors.surfaceContainer
                    border.width: activeFocus ? 2 : 0
                    border.color: AppThemeContext.colors.primary
                    focus: true
                    activeFocusOnTab: true

                    Accessible.role: Accessible.Button
                    Accessible.name: label.text
                    Accessible.onPressAction: screen.failure.retry()
                    Keys.onReturnPressed: screen.failure.retry()
                    Keys.onEnterPressed: screen.failure.retry()
                    Keys.onSpacePressed: screen.failure.retry()

                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: "Retry"
                        textFormat: Text.PlainText
                        color: AppThemeContext.colors.onSurface
                        font: AppThemeContext.textTheme.labelLarge.font
                    }

                    TapHandler {
                        id: tap
                        onTapped: screen.failure.retry()
                    }
                }
            }

            WindowDragRegion {}
        }
    }
}
