import QtQuick
import Lyrette.Core
import Lyrette.Profile

// The account page: the name and username edited in place, the sign-in identity, signing out,
// and deleting the account with a hold to confirm.
SettingsBody {
    id: page

    objectName: "editProfileContent"

    EditProfileModel {
        id: account
        onFailed: text => ToasterScope.showErrorToast(text)
    }

    Item {
        height: avatar.height + 24
        UserAvatar {
            id: avatar
            anchors.horizontalCenter: parent.horizontalCenter
            name: ProfileScope.state.name
            image: ProfileScope.state.avatarUrl
            size: UserAvatarSize.Hero
            ringed: true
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
            Component.onCompleted: account.bindUsernameTile(usernameTile.model)
        }
    }

    SettingsGroup {
        SettingsTile {
            visible: account.hasIdentity
            height: visible ? implicitHeight : 0
            title: account.identityTitle
            subtitle: account.identitySubtitle
            leading: Component {
                IconGlyph {
                    name: "badge"
                }
            }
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
