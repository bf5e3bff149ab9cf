import QtQuick
import Lyrette.Core

// The card-like surface of floating panels: the container colour (high when detached) with the
// outline contour; the content is clipped to it.
Rectangle {
    id: surface

    property bool detached: false

    radius: 16
    color: surface.detached ? AppThemeContext.colors.surfaceContainerHigh : AppThemeContext.colors.surfaceContainer
    border.width: 1
    border.color: AppThemeContext.colors.outline
    clip: true
}
