import QtQuick
import Lyrette.Core

// Asks before blocking a person: Block closes with true, Cancel (which holds the focus) with
// false (the barrier's dismissal gives no result, which the caller reads as false).
AppSheetBody {
    id: dialog

    property string person

    objectName: "blockConfirm"
    width: Math.max(280, Math.min(560, parent ? parent.width : 560))
    // A dialog: its question names it, its explanation describes it.
    Accessible.role: Accessible.Dialog
    Accessible.name: LocaleScope.texts.moderationBlockTitle(dialog.person)
    Accessible.description: LocaleScope.texts.moderationBlockDescription(dialog.person)

    Text {
        width: parent.width
        wrapMode: Text.Wrap
        text: LocaleScope.texts.moderationBlockTitle(dialog.person)
        textFormat: Text.PlainText
        font: AppThemeContext.textTheme.titleMedium.font
        color: AppThemeContext.colors.onSurface
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item {
        width: 1
        height: 8
    }

    Text {
        width: parent.width
        wrapMode: Text.Wrap
        text: LocaleScope.texts.moderationBlockDescription(dialog.person)
        textFormat: Text.PlainText
        font: AppThemeContext.textTheme.bodyMedium.font
        color: AppThemeContext.textMuted.bodyMedium.color
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Item {
        width: 1
        height: 24
    }

    KitButton {
        objectName: "blockConfirmBlock"
        width: parent.width
        variant: "destructive"
        accessibleName: LocaleScope.texts.mailBlockAction
        action: function () {
            dialog.SheetStack.pop(true);
        }

        Text {
            text: LocaleScope.texts.mailBlockAction
            textFormat: Text.PlainText
            font: AppThemeContext.textTheme.bodyMedium.font
            color: AppThemeContext.colors.onError
        }
    }

    Item {
        width: 1
        height: 8
    }

    KitButton {
        objectName: "blockConfirmCancel"
        width: parent.width
        accessibleName: LocaleScope.texts.commonCancel
        // The safe answer is the default: Enter on an opened dialog blocks no one.
        focus: true
        action: function () {
            dialog.SheetStack.pop(false);
        }

        ButtonLabel {
            text: LocaleScope.texts.commonCancel
        }
    }
}
