import QtQuick
import Lyrette.Core

// Text of chrome (bars, chips) scales with the platform but never past 1.3.
TextScaleScope {
    ceiling: 1.3
    implicitWidth: childrenRect.width
    implicitHeight: childrenRect.height
}
