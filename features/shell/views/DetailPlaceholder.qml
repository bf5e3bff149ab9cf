import QtQuick
import Lyrette.Core

// What an empty detail pane shows: an illustration, a title and a description, centred in an
// always scrollable pane, under the window's drag strip.
Rectangle {
    id: placeholder

    // A StateIllustration kind.
    property int illustration: 0
    property string title
    property string description

    color: AppThemeContext.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: placeholder.title
    Accessible.description: placeholder.description

    StatePane {
        anchors.fill: parent

        EmptyState {
            width: placeholder.width
            illustration: placeholder.illustration
            title: placeholder.title
            body: placeholder.description
        }
    }

    WindowDragRegion {
    }
}
