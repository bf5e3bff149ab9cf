import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The recipients of a composer whose recipients are fixed, and the earlier-sends note.
Item {
    id: locked

    // The state shown: the composer's, or an earlier one while it fades out.
    property var composerState: ComposerScope.state
    readonly property string names: ComposerViews.lockedRecipients(locked.composerState, LocaleScope.texts)

    implicitWidth: locked.names.length > 0 ? column.implicitWidth : 0
    implicitHeight: locked.names.length > 0 ? column.implicitHeight : 0
    visible: locked.names.length > 0

    Column {
        id: column
        width: locked.width
        SlotLine {
            width: column.width
            label: LocaleScope.texts.composerSlotRecipients
            text: Text {
                objectName: "lockedNames"
                text: locked.names
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: AppThemeContext.textTheme.labelMedium.font.family
                font.pixelSize: AppThemeContext.textTheme.labelMedium.font.pixelSize
                font.weight: Font.DemiBold
                color: AppThemeContext.textTheme.labelMedium.color
            }
            icon: IconGlyph {
                name: "lock"
                size: 16
                color: AppThemeContext.colors.onSurfaceVariant
            }
        }
        DuplicateNote {
            width: column.width
            inset: 12
            composerState: locked.composerState
        }
    }
}
