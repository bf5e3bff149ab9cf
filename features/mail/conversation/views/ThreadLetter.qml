import QtQuick
import Halcy
import Lyrette.Core
import Lyrette.Mail

// One letter of a conversation thread: a bubble on the sender's side with the reply quote, the
// track line and the note, the reaction chip hanging under it and the awaiting line. Its looks
// and context actions are decided in C++; this view only draws them. A hold, a secondary click,
// the Menu key or Shift+F10 lift the bubble and open its menu. The letter is one Tab stop,
// ringed around its bubble: Return reacts (when it can), Shift+Return lets the user choose where
// to open its music; its parts take taps but hand the keyboard to the letter.
ThreadLetterItem {
    id: letter

    property bool sent: false
    property bool tinted: false
    property bool highlighted: false
    property bool dimmed: false
    property bool awaiting: false
    property bool ghostReaction: false
    property var media
    property string mediaName
    property string artistName
    property string artworkUrl
    property bool pending: false
    property string vibe
    property string time
    property string note
    // What a screen reader hears: sender, time and track, then the letter's state.
    property string spokenName
    property string spokenState
    property string noteRemovedText
    property bool isReply: false
    property string replyName
    property string replyArtworkUrl
    property string reaction
    property string reactionLabel
    property string reactionMessage
    property bool reactionMessageRemoved: false
    property bool reactionCut: true
    // A function returning the letter's context actions, called as its menu opens.
    property var actions: null
    property var onReact: null
    property var onOpenChain: null
    property var onExitChain: null
    // Called once the letter's music was opened.
    property var onOpened: null

    function react() {
        if (letter.canReact)
            letter.onReact();
    }
    function choose() {
        MediaOpening.choose(letter, letter.media, function () {
                if (typeof letter.onOpened === "function")
                    letter.onOpened();
            });
    }

    readonly property color bubbleColor: {
        const raised = AppThemeContext.colors.surfaceContainerHigh;
        const primary = AppThemeContext.colors.primary;
        let c = letter.tinted ? Qt.tint(raised, Qt.rgba(primary.r, primary.g, primary.b, 0.08)) : raised;
        return letter.highlighted ? Qt.tint(c, Qt.rgba(primary.r, primary.g, primary.b, 0.16)) : c;
    }
    // While the view is handed another letter nothing animates and no menu stays open.
    property bool recycling: false
    onRecyclingChanged: if (letter.recycling)
        region.close()

    implicitHeight: column.implicitHeight
    opacity: letter.dimmed ? 0.15 : 1
    Behavior on opacity  {
        enabled: !letter.recycling
        NumberAnimation {
            duration: Motion.reduced ? 0 : 300
            easing.type: Easing.OutCubic
        }
    }
    canReact: typeof letter.onReact === "function" && !letter.dimmed
    activeFocusOnTab: true
    Accessible.role: Accessible.ListItem
    Accessible.name: letter.spokenName
    Accessible.description: letter.spokenState

    // The letter itself holds the focus, above its region: it hands the menu keys down.
    Keys.onPressed: event => {
        const menuKey = event.key === Qt.Key_Menu || (event.key === Qt.Key_F10 && (event.modifiers & Qt.ShiftModifier));
        const enter = event.key === Qt.Key_Return || event.key === Qt.Key_Enter;
        if (menuKey && !event.isAutoRepeat && region.enabled) {
            region.open();
            event.accepted = true;
        } else if (enter && (event.modifiers & Qt.ShiftModifier)) {
            letter.choose();
            event.accepted = true;
        } else if ((enter || event.key === Qt.Key_Space) && letter.canReact) {
            letter.react();
            event.accepted = true;
        }
    }

    // A dimmed letter only leads out of the chain.
    TapHandler {
        enabled: letter.dimmed
        onTapped: if (typeof letter.onExitChain === "function")
            letter.onExitChain()
    }

    ContextActionsRegion {
        id: region
        objectName: "letterMenu"
        // Lifted, it stands on the list's own surface above the dimmed list, 8 px of it around the
        // column so that the reaction chip hanging from the bubble stays on the card. In the
        // thread the column stands where it would without them.
        previewColor: AppThemeContext.colors.surface
        width: Math.min(480, letter.width - 16) + 16
        height: column.implicitHeight + 16
        x: letter.sent ? letter.width - width : 0
        y: -8
        enabled: !letter.dimmed
        label: letter.Accessible.name
        actions: letter.actions

        // The keyboard's ring around the bubble, built only while the keyboard is on the letter:
        // a hidden ring still costs the renderer in a thread.
        Loader {
            active: letter.activeFocus && HalcyFocusHighlight.keyboard
            x: column.x + bubble.x - 5
            y: column.y + bubble.y - 5
            width: bubble.width + 10
            height: bubble.height + 10
            z: 2
            sourceComponent: Component {
                HalcyFocusRing {
                    objectName: "focusRing"
                    cornerRadius: 24
                }
            }
        }

        Column {
            id: column
            x: 8
            y: 8
            width: region.width - 16
            spacing: 0

            TappableArea {
                id: bubble
                objectName: "bubble"
                width: Math.min(column.width, content.implicitWidth + 24)
                height: content.implicitHeight + 24
                x: letter.sent ? column.width - width : 0
                radius: 24
                action: letter.dimmed ? null : letter.onReact
                tabStop: false
                focusTarget: letter
                // The letter reads and presses for it.
                Accessible.ignored: true
                Rectangle {
                    width: bubble.width
                    height: bubble.height
                    radius: 24
                    color: letter.bubbleColor
                    Behavior on color  {
                        enabled: !letter.recycling
                        ColorAnimation {
                            duration: Motion.reduced ? 0 : 300
                        }
                    }
                    Column {
                        id: content
                        x: 12
                        y: 12
                        width: Math.min(column.width - 24, 456)
                        spacing: 12

                        TappableArea {
                            objectName: "replyQuote"
                            visible: letter.isReply
                            width: content.width
                            height: visible ? quote.implicitHeight : 0
                            radius: 12
                            action: letter.onOpenChain
                            tabStop: false
                            focusTarget: letter
                            accessibleName: LocaleScope.texts.conversationInReplyTo + (letter.replyName.length > 0 ? ": " + letter.replyName : "")
                            NoteQuote {
                                id: quote
                                width: content.width
                                Row {
                                    width: parent.width
                                    spacing: replyArt.visible ? 8 : 0
                                    AlbumArt {
                                        id: replyArt
                                        objectName: "replyArt"
                                        visible: letter.replyArtworkUrl.length > 0
                                        width: visible ? implicitWidth : 0
                                        artworkUrl: letter.replyArtworkUrl
                                        size: 0
                                        anchors.verticalCenter: parent.verticalCenter
                                    }
                                    Column {
                                        objectName: "replyLines"
                                        width: parent.width - replyArt.width - parent.spacing
                                        spacing: 2
                                        anchors.verticalCenter: parent.verticalCenter
                                        Text {
                                            width: parent.width
                                            text: LocaleScope.texts.conversationInReplyTo
                                            textFormat: Text.PlainText
                                            elide: Text.ElideRight
                                            font: AppThemeContext.textTheme.bodyMedium.font
                                            color: AppThemeContext.textTheme.bodyMedium.color
                                        }
                                        Text {
                                            objectName: "replyName"
                                            visible: letter.replyName.length > 0
                                            width: parent.width
                                            text: letter.replyName
                                            textFormat: Text.PlainText
                                            maximumLineCount: 1
                                            elide: Text.ElideRight
                                            font: AppThemeContext.textTheme.bodyMedium.font
                                            color: AppThemeContext.textTheme.bodyMedium.color
                                        }
                                    }
                                }
                            }
                        }
                        Row {
                            spacing: 12
                            width: content.width
                            // A tap opens the music, a double tap chooses where; the letter offers
                            // both to the keyboard and to screen readers.
                            MediaOpenGesture {
                                id: art
                                media: letter.media
                                label: letter.mediaName
                                focusTarget: letter
                                activeFocusOnTab: false
                                Accessible.ignored: true
                                onOpened: if (typeof letter.onOpened === "function")
                                    letter.onOpened()

                                AlbumArt {
                                    artworkUrl: letter.artworkUrl
                                    sleeved: letter.pending
                                    size: 3
                                }
                            }
                            Column {
                                width: content.width - art.width - 12
                                spacing: 2
                                Text {
                                    width: parent.width
                                    text: (letter.vibe.length > 0 ? letter.vibe + " · " : "") + letter.time
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: AppThemeContext.textMuted.bodySmall.color
                                    font: AppThemeContext.textMuted.bodySmall.font
                                }
                                Text {
                                    width: parent.width
                                    text: letter.mediaName
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    color: AppThemeContext.colors.onSurface
                                    font: AppThemeContext.textTheme.titleMedium.font
                                }
                                Text {
                                    width: parent.width
                                    text: letter.artistName
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: AppThemeContext.textMuted.bodyMedium.color
                                    font: AppThemeContext.textMuted.bodyMedium.font
                                }
                            }
                        }
                        NoteQuote {
                            visible: letter.note.length > 0 || letter.noteRemovedText.length > 0
                            width: content.width
                            faint: letter.note.length === 0
                            text: letter.note.length > 0 ? letter.note : letter.noteRemovedText
                        }
                    }
                }
            }

            // The reaction row overlaps the bubble's lower edge on the opposite side.
            Item {
                width: column.width
                height: chip.visible || ghost.visible ? Math.max(chip.height, ghost.height) - 10 : 0
                TappableArea {
                    id: chip
                    objectName: "reactionChip"
                    visible: letter.reaction.length > 0
                    y: -10
                    x: letter.sent ? 0 : column.width - width
                    width: Math.min(340, chipRow.implicitWidth + (chipText.hasMessage ? 24 : 16))
                    height: chipRow.implicitHeight + (chipText.hasMessage ? 16 : 8)
                    radius: chipText.hasMessage ? 20 : height / 2
                    action: letter.onReact
                    tabStop: false
                    focusTarget: letter
                    accessibleName: letter.reactionLabel
                    Accessible.description: letter.mediaName
                    Rectangle {
                        width: chip.width
                        height: chip.height
                        radius: chip.radius
                        color: letter.sent ? AppThemeContext.colors.surfaceContainerHigh : letter.bubbleColor
                        border.color: AppThemeContext.colors.outlineVariant
                        border.width: 1
                        scale: pop.value
                        Row {
                            id: chipRow
                            x: chipText.hasMessage ? 12 : 8
                            y: chipText.hasMessage ? 8 : 4
                            spacing: 6
                            ReactionIcon {
                                y: 2
                                width: 12
                                height: 12
                                size: 12
                                reaction: letter.reaction
                                color: letter.sent ? AppThemeContext.colors.primary : AppThemeContext.colors.onSurfaceVariant
                            }
                            Text {
                                id: chipText
                                readonly property bool hasMessage: letter.reactionMessage.length > 0
                                width: Math.min(implicitWidth, 300)
                                text: letter.reactionLabel.toUpperCase() + (hasMessage ? " · " + letter.reactionMessage : "")
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: letter.reactionCut ? 6 : 1000
                                elide: Text.ElideRight
                                color: letter.sent ? AppThemeContext.colors.onSurface : AppThemeContext.textMuted.labelMedium.color
                                font: AppThemeContext.textMuted.labelMedium.font
                            }
                        }
                    }
                }
                TappableArea {
                    id: ghost
                    objectName: "ghostReaction"
                    visible: letter.ghostReaction && letter.reaction.length === 0
                    y: -10
                    x: letter.sent ? 0 : column.width - width
                    width: ghostRow.implicitWidth + 16
                    height: ghostRow.implicitHeight + 8
                    radius: height / 2
                    action: letter.onReact
                    tabStop: false
                    focusTarget: letter
                    accessibleName: LocaleScope.texts.conversationReactPrompt
                    Accessible.description: letter.mediaName
                    Rectangle {
                        width: ghost.width
                        height: ghost.height
                        radius: height / 2
                        color: AppThemeContext.colors.surfaceContainerHigh
                        border.color: AppThemeContext.colors.outlineVariant
                        border.width: 1
                        Row {
                            id: ghostRow
                            x: 8
                            y: 4
                            spacing: 6
                            IconGlyph {
                                name: "add_reaction"
                                size: 12
                                color: AppThemeContext.colors.onSurfaceVariant
                            }
                            // The chip's own name says it: no heading of its own.
                            SectionLabel {
                                label: LocaleScope.texts.conversationReactPrompt
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }

            Row {
                visible: letter.awaiting
                topPadding: 6
                spacing: 6
                x: letter.sent ? column.width - width : 0
                IconGlyph {
                    name: "schedule"
                    size: 12
                    color: AppThemeContext.colors.onSurfaceVariant
                }
                Text {
                    text: LocaleScope.texts.conversationAwaiting
                    textFormat: Text.PlainText
                    color: AppThemeContext.textMuted.bodySmall.color
                    font: AppThemeContext.textMuted.bodySmall.font
                }
            }
        }
    }

    // The chip pops when the reaction changes to another one.
    property string _lastReaction: letter.reaction
    onReactionChanged: {
        if (letter.reaction.length > 0 && letter.reaction !== letter._lastReaction && !letter.recycling)
            popAnimation.restart();
        letter._lastReaction = letter.reaction;
    }
    QtObject {
        id: pop
        property real value: 1
    }
    NumberAnimation {
        id: popAnimation
        target: pop
        property: "value"
        from: 0.7
        to: 1
        duration: Motion.reduced ? 0 : 200
        easing.type: Easing.OutBack
    }
}
