import QtQuick
import Lyrette.Core

// Shown when the start-up load fails: a small application of its own (the platform's language,
// the system theme mode, comfortable density, flat glass and its own window chrome) whose page
// shows the error block with a retry, or the loading block while a retry runs.
LocaleScope {
    id: screen

    required property StartupFailureState failure

    AppThemeScope {
        anchors.fill: parent
        themeMode: AppTheme.ThemeMode.system
        density: AppTheme.AppDensity.comfortable

        Rectangle {
            anchors.fill: parent
            color: AppThemeContext.colors.surface

            Behavior on color  {
                ColorAnimation {
                    duration: Motion.reduced ? 0 : 200
                    easing.type: Easing.Linear
                }
            }
        }

        AppFrame {
            anchors.fill: parent
            density: AppTheme.AppDensity.comfortable
            glass: AppTheme.AppGlassMode.flat
            windowChrome: screen.failure.windowChrome

            ScrollScaffold {
                anchors.fill: parent

                StatePane {
                    anchors.fill: parent

                    LoadingState {
                        objectName: "loading"
                        visible: screen.failure.retrying
                    }

                    ErrorState {
                        objectName: "error"
                        visible: !screen.failure.retrying
                        message: LocaleScope.texts.appStartFailed
                        retry: function () {
                            screen.failure.retry();
                        }
                    }
                }
            }
        }
    }
}
