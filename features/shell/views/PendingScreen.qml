import QtQuick
import Lyrette.Core

// The page of a screen that is not built yet: the theme's background and nothing else, named
// for assistive technology by its title.
Rectangle {
    id: page

    property string title

    color: AppThemeContext.colors.background
    Accessible.role: Accessible.Pane
    Accessible.name: page.title

    WindowDragRegion {
    }
}
