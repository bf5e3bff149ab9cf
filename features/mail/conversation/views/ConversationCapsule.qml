import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The capsule in the title strip naming the correspondent (its tap opens their context menu,
// growing out of the capsule); while a reply chain is shown it becomes the chain pill whose tap
// leaves the chain.
Item {
    id: capsule

    property string correspondentId
    property string title
    property string username
    property string avatarUrl
    property bool isSelf: false
    property bool inChain: false
    property var onExitChain: null
    // A function returning the correspondent's context actions, called as the menu opens.
    property var actions: null

    readonly property string shownTitle: capsule.isSelf ? LocaleScope.texts.mailSelfTitle : (capsule.title.length > 0 ? capsule.title : capsule.username)

    width: Math.min(240, (capsule.inChain ? chainRow.implicitWidth + 24 : identityRow.implicitWidth + 16))
    height: Math.max(identityRow.implicitHeight + 8, chainRow.implicitHeight + 16)
    Behavior on width  {
        NumberAnimation {
            duration: Motion.reduced ? 0 : 200
            easing.type: Easing.OutCubic
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppThemeContext.colors.surfaceContainerHigh
        border.color: AppThemeContext.colors.outlineVariant
        border.width: 1
    }

    ContextActionsSource {
        id: menu
        objectName: "capsuleMenu"
        anchors.fill: parent
        opacity: capsule.inChain ? 0 : 1
        visible: opacity > 0
        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 200
                easing.type: Easing.OutCubic
            }
        }
        // The self capsule has no menu.
        enabled: !capsule.isSelf && !capsule.inChain
        focusable: true
        label: capsule.shownTitle
        title: capsule.shownTitle
        actions: capsule.actions

        Row {
            id: identityRow
            x: 8
            y: 4
            spacing: 8
            UserAvatar {
                id: avatar
                objectName: "capsuleAvatar"
                size: UserAvatarSize.Inline
                name: capsule.shownTitle
                image: capsule.isSelf ? "" : capsule.avatarUrl
                glyph: capsule.isSelf ? "bookmark" : ""
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, 240 - 16 - 32 - 8 - (capsule.isSelf ? 0 : 16))
                text: capsule.shownTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.titleMedium.font
            }
            IconGlyph {
                objectName: "capsuleDisclosure"
                visible: !capsule.isSelf
                anchors.verticalCenter: parent.verticalCenter
                name: "keyboard_arrow_down"
                size: 12
                color: AppThemeContext.colors.onSurfaceVariant
            }
        }
    }

    // The avatar the mail row's avatar flies to; none in the chain look.
    HeroTag {
        target: avatar
        tag: capsule.correspondentId !== "" ? ConversationHero.tagOf(capsule.correspondentId) : ""
        active: !capsule.inChain
    }

    TappableArea {
        objectName: "capsuleChain"
        anchors.fill: parent
        radius: height / 2
        opacity: capsule.inChain ? 1 : 0
        visible: opacity > 0
        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 200
                easing.type: Easing.InCubic
            }
        }
        action: capsule.inChain ? capsule.onExitChain : null
        accessibleName: LocaleScope.texts.conversationChain
        Row {
            id: chainRow
            x: 12
            y: 8
            spacing: 8
            IconGlyph {
                name: "link"
                size: 16
                color: AppThemeContext.colors.onSurfaceVariant
            }
            Text {
                text: LocaleScope.texts.conversationChain
                textFormat: Text.PlainText
                color: AppThemeContext.colors.onSurface
                font: AppThemeContext.textTheme.labelLarge.font
            }
            IconGlyph {
                name: "close"
                size: 16
                color: AppThemeContext.colors.onSurfaceVariant
            }
        }
    }
}
