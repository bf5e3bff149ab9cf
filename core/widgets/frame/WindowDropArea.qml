import QtQuick
import Lyrette.Core

// The window's drop target: reports drags and dropped text over "app.lyrette/drop".
DropArea {
    id: area

    WindowDropHost {
        id: host
    }

    onEntered: host.hover(true)
    onExited: host.hover(false)
    onDropped: drop => {
        if (drop.hasText) {
            host.dropped(drop.text);
            drop.acceptProposedAction();
        }
        host.hover(false);
    }
}
