import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The account page: the photo (picked, cropped and uploaded, or removed), the name and username edited in place, the sign-in identity, signing out,
// and deleting the account with a hold to confirm.
SettingsBody {
    id: page

    objectName: "editProfileContent"

    EditProfileModel {
        id: account
        onFailed: text => ToasterScope.showErrorToast(text)
    }

    // Where moderation removed a part of the profile: the rule, and a way to write to support.
    component RemovedMark: Column {
        id: mark
        property string text
        property bool centred: false
        spacing: 4
        Accessible.role: Accessible.StaticText
        Accessible.name: mark.text
        Text {
            anchors.horizontalCenter: mark.centred ? parent.horizontalCenter : undefined
            text: mark.text
            textFormat: Text.PlainText
            font: AppThemeContext.textMuted.bodySmall.font
            color: AppThemeContext.textMuted.bodySmall.color
        }
        Text {
            anchors.horizontalCenter: mark.centred ? parent.horizontalCenter : undefined
            text: LocaleScope.texts.moderationObject(ModerationViews.supportAddress)
            textFormat: Text.PlainText
            font: AppThemeContext.textTertiary.bodySmall.font
            color: AppThemeContext.textTertiary.bodySmall.color
        }
        SupportMailButton {
            anchors.horizontalCenter: mark.centred ? parent.horizontalCenter : undefined
        }
    }
    Component {
        id: nameRemovedMark
        RemovedMark {
            text: account.nameRemovedText
        }
    }
    Component {
        id: usernameRemovedMark
        RemovedMark {
            text: account.usernameRemovedText
        }
    }

    Column {
        id: photoSection
        objectName: "profilePhoto"
        spacing: 8
        bottomPadding: 24

        ProfilePhotoModel {
            id: photo
            objectName: "profilePhotoModel"
            picker: photoPicker
            // The photo's controls give way to the upload's loader: the keyboard goes on to the
            // name.
            onCropped: nameTile.focusRow()
        }
        PhotoFileDialog {
            id: photoPicker
        }

        // The avatar over its glow; pressing it picks a new photo.
        TappableArea {
            objectName: "profilePhotoAvatar"
            anchors.horizontalCenter: parent.horizontalCenter
            width: avatar.width
            height: avatar.height
            radius: width / 2
            // Named as the photo, so that it is not a second "Change photo" beside the action.
            accessibleName: LocaleScope.texts.profileEditCropTitle
            Accessible.description: LocaleScope.texts.profileEditAvatarChange
            action: photo.busy ? null : () => photo.pick()

            Item {
                width: avatar.width
                height: avatar.height
                ArtLight {
                    objectName: "profilePhotoLight"
                    anchors.fill: parent
                    url: photo.showsBytes ? "" : photo.avatarUrl
                    bytes: photo.shownEncoded
                    slot: avatar.diameter
                    opacity: photo.busy ? 0 : 0.35
                    Behavior on opacity  {
                        NumberAnimation {
                            duration: Motion.reduced ? 0 : 300
                            easing.type: photo.busy ? Easing.InCubic : Easing.OutCubic
                        }
                    }
                }
                UserAvatar {
                    id: avatar
                    name: ProfileScope.state.name
                    image: photo.showsBytes ? "" : photo.avatarUrl
                    size: UserAvatarSize.Hero
                    ringed: true
                }
                // The photo being uploaded or just uploaded, from its own bytes.
                RoundPhotoImage {
                    objectName: "profilePhotoBytes"
                    x: 2
                    y: 2
                    width: avatar.diameter
                    height: avatar.diameter
                    visible: photo.showsBytes
                    image: photo.shownImage
                }
            }
        }

        Item {
            width: parent.width
            height: photo.busy ? 16 : photoActions.height

            WaveformLoader {
                visible: photo.busy
                size: 16
                anchors.horizontalCenter: parent.horizontalCenter
            }
            StateCrossfade {
                id: photoActions
                width: parent.width
                visible: !photo.busy
                stateKey: photoActions.content
                content: photo.confirmingRemoval ? removalQuestion : actions
            }
        }

        RemovedMark {
            objectName: "photoRemovedMark"
            visible: account.photoRemovedText.length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            centred: true
            text: account.photoRemovedText
        }

        Component {
            id: actions
            Item {
                implicitHeight: actionRow.implicitHeight
                Row {
                    id: actionRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    PhotoAction {
                        objectName: "changePhoto"
                        label: LocaleScope.texts.profileEditAvatarChange
                        action: () => photo.pick()
                    }
                    PhotoAction {
                        objectName: "removePhoto"
                        // Only a photo the user sees: an address whose picture does not show
                        // (the initial stands in) is nothing to remove.
                        visible: photo.hasPicture && (photo.showsBytes || avatar.pictureShown)
                        destructive: true
                        label: LocaleScope.texts.profileEditAvatarRemove
                        action: () => photo.askRemoval()
                    }
                }
            }
        }
        Component {
            id: removalQuestion
            Item {
                implicitHeight: questionRow.implicitHeight
                Row {
                    id: questionRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 16
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: LocaleScope.texts.profileEditAvatarRemoveQuestion
                        textFormat: Text.PlainText
                        font: AppThemeContext.textMuted.bodyMedium.font
                        color: AppThemeContext.textMuted.bodyMedium.color
                    }
                    PhotoAction {
                        objectName: "cancelRemovePhoto"
                        label: LocaleScope.texts.commonCancel
                        action: () => photo.cancelRemoval()
                    }
                    PhotoAction {
                        objectName: "confirmRemovePhoto"
                        destructive: true
                        label: LocaleScope.texts.profileEditAvatarRemoveConfirm
                        action: () => photo.confirmRemoval()
                    }
                }
            }
        }
    }

    SettingsGroup {
        visible: ProfileScope.state.signedIn
        EditTile {
            id: nameTile
            objectName: "nameTile"
            icon: "person"
            label: LocaleScope.texts.profileEditNameLabel
            value: ProfileScope.state.name
            hint: LocaleScope.texts.profileEditNameRule
            note: account.nameRemovedText.length > 0 ? nameRemovedMark : null
            Component.onCompleted: account.bindNameTile(nameTile.model)
        }
        EditTile {
            id: usernameTile
            objectName: "usernameTile"
            icon: "alternate_email"
            fieldIcon: "alternate_email"
            label: LocaleScope.texts.profileEditUsernameLabel
            value: ProfileScope.state.username
            display: value => "@" + value
            hint: LocaleScope.texts.profileEditUsernameRule
            note: account.usernameRemovedText.length > 0 ? usernameRemovedMark : null
            Component.onCompleted: account.bindUsernameTile(usernameTile.model)
        }
    }

    SettingsGroup {
        SettingsTile {
            visible: account.hasIdentity
            height: visible ? implicitHeight : 0
            title: account.identityTitle
            subtitle: account.identitySubtitle
            leadingGlyph: "badge"
        }
        ConfirmTile {
            objectName: "signOutTile"
            icon: "logout"
            label: LocaleScope.texts.profileSignOut
            question: LocaleScope.texts.profileSignOutQuestion
            hint: LocaleScope.texts.profileSignOutHint
            confirmLabel: LocaleScope.texts.profileSignOut
            onConfirm: () => account.signOut()
        }
    }

    Item {
        height: 40  // with the group's own 24: 64 of space
    }

    SettingsGroup {
        ConfirmTile {
            objectName: "deleteAccountTile"
            icon: "delete_forever"
            label: LocaleScope.texts.profileDeleteAccount
            question: LocaleScope.texts.profileDeleteAccountQuestion
            hint: account.deleteHint
            confirmLabel: LocaleScope.texts.profileDeleteAccountHold
            busy: account.deleting
            hold: true
            onConfirm: () => account.startDeleting()
        }
    }
}
