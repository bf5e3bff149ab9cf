import QtQuick
import Lyrette.Core
import Lyrette.Library

// The open "More" entries of a card, in menu order; an entry closes them, then runs.
Flow {
    id: strip

    required property TrackMenuButton button

    visible: strip.button.open
    height: visible ? implicitHeight : 0
    spacing: 8

    Repeater {
        model: strip.button.entries

        KitButton {
            required property var modelData
            objectName: "entry-" + modelData.action
            variant: "ghost"
            accessibleName: modelData.label
            action: () => {
                const screenState = strip.button.screenState;
                const id = strip.button.letterId;
                const chosen = modelData.action;
                strip.button.toggle();
                screenState.runAction(id, chosen);
            }

            IconGlyph {
                name: modelData.glyph
                size: 18
                color: AppThemeContext.colors.onSurfaceVariant
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            }
            Text {
                text: modelData.label
                textFormat: Text.PlainText
                color: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.labelLarge.font
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            }
        }
    }
}
