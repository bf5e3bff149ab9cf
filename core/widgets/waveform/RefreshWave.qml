import QtQuick
import Lyrette.Core

// The pull indicator: bars that stand still and grow with the pull, wave while refreshing,
// then draw the outcome; announced while refreshing or showing an outcome.
WaveformLoader {
    id: wave

    property real progress: 0
    property bool refreshing: false

    readonly property string phrase: wave.outcome === 0 ? LocaleScope.texts.commonRefreshSuccess : wave.outcome === 1 ? LocaleScope.texts.commonRefreshFailed : LocaleScope.texts.commonRefreshLoading

    size: 20
    amplitude: wave.refreshing ? 1 : wave.progress
    animate: wave.refreshing && wave.outcome < 0

    Accessible.role: Accessible.AlertMessage
    Accessible.name: wave.refreshing || wave.outcome >= 0 ? wave.phrase : ""
    Accessible.ignored: !wave.refreshing && wave.outcome < 0
}
