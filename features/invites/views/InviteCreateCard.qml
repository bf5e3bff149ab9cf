import QtQuick
import Lyrette.Core
import Lyrette.Invites

// "Invite a friend": how many people may join (the limit dial), a private label, and "Create
// and share", which creates the link, closes the sheets and copies it.
InviteCardFrame {
    id: card
    objectName: "inviteCreateCard"

    // The dial's value: a number, or null for no limit; the dial starts on 1.
    property var limit: 1
    property alias label: labelField.text

    title: LocaleScope.texts.inviteFlowInvite
    back: true

    function create() {
        InvitesSheet.create(createButton, card.scope, labelField.text, card.limit);
    }

    Row {
        width: parent.width
        spacing: 8

        IconGlyph {
            anchors.verticalCenter: parent.verticalCenter
            name: "group"
            size: 18
            color: AppThemeContext.colors.onSurfaceVariant
        }

        Text {
            width: parent.width - 26
            anchors.verticalCenter: parent.verticalCenter
            text: LocaleScope.texts.inviteLimitQuestion
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppThemeContext.textMuted.bodyMedium.color
            font: AppThemeContext.textMuted.bodyMedium.font
        }
    }

    Item {
        width: 1
        height: 12
    }

    InviteLimitDial {
        id: dial
        objectName: "inviteLimitDial"
        width: parent.width
        focus: true
        onPicked: value => card.limit = value
    }

    Item {
        width: 1
        height: 16
    }

    AppTextField {
        id: labelField
        objectName: "inviteLabel"
        width: parent.width
        hint: LocaleScope.texts.inviteLabelHint
        maximumLength: 40
        submitted: function () {
            labelField.input.focus = false;
        }
    }

    Item {
        width: 1
        height: 24
    }

    InviteButton {
        id: createButton
        objectName: "inviteCreate"
        width: parent.width
        variant: "primary"
        glyph: "add_link"
        text: LocaleScope.texts.inviteCreateAndShare
        busy: card.invitesState.isCreating
        action: busy ? null : function () {
            card.create();
        }
    }
}
