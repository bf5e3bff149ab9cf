import QtQuick
import Lyrette.Core

// The one button of the state blocks and refresh notices: the kit's outline (or ghost) button.
KitButton {
    id: stateAction

    property string label

    variant: "outline"
    accessibleName: stateAction.label

    ButtonLabel {
        text: stateAction.label
    }
}
