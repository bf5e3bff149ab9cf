import QtQuick
import Lyrette.Core
import Lyrette.Gallery
import Lyrette.Library

// The library screen over a sample library (see GalleryLibrarySample).
GalleryLibrarySample {
    id: library

    property alias screen: page

    anchors.fill: parent

    LibraryScreenUI {
        id: page
        anchors.fill: parent
        visiting: false
    }
}
