import QtQuick
import Lyrette.Core

// A wait: the waveform at 48, centred, announced as "Loading".
Item {
    id: loading

    implicitWidth: 48
    implicitHeight: 48
    Accessible.role: Accessible.AlertMessage
    Accessible.name: LocaleScope.texts.commonLoading

    WaveformLoader {
        anchors.centerIn: parent
        size: 48
        amplitude: 1
        animate: true
    }
}
