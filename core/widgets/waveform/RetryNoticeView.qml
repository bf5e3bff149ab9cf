import QtQuick
import Lyrette.Core

// The toast a failed refresh leaves: the wave (or its outcome mark), what happens, and a Retry
// while the last attempt failed.
Row {
    id: view

    required property RetryNotice notice

    readonly property int outcome: view.notice ? view.notice.outcome : 1

    spacing: 12
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title.text

    WaveformLoader {
        objectName: "retryWave"
        size: 20
        amplitude: 1
        animate: true
        outcome: view.outcome
    }

    Column {
        spacing: 8

        Text {
            id: title
            objectName: "retryTitle"
            text: view.outcome === 0 ? LocaleScope.texts.commonRefreshSuccess : view.outcome === 1 ? LocaleScope.texts.commonRefreshFailed : LocaleScope.texts.commonRefreshLoading
            textFormat: Text.PlainText
            color: AppThemeContext.colors.onSurface
            font: AppThemeContext.textTheme.bodyMedium.font
        }

        StateAction {
            objectName: "retryAction"
            visible: view.outcome === 1
            label: LocaleScope.texts.commonRetry
            implicitHeight: 32
            action: view.notice ? function () {
                view.notice.retry();
            } : null
        }
    }
}
