import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The vibe picker over the composer's vibe.
VibePicker {
    id: zone

    // The state shown: the composer's, or an earlier one while it fades out.
    property var composerState: ComposerScope.state

    value: ComposerViews.vibeOf(zone.composerState)
    onChanged: vibe => ComposerViews.setVibe(zone, vibe)
}
