import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The vibe picker over the composer's vibe.
VibePicker {
    id: zone

    value: ComposerViews.vibeOf(ComposerScope.state)
    onChanged: vibe => ComposerViews.setVibe(zone, vibe)
}
