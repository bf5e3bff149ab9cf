import QtQuick
import Lyrette.Core
import Lyrette.Mail

// One item of the thread: the day label and the unread divider drawn above the letter (or a
// 12 px gap when it has neither), then the letter. Its look, decorations and menu come from
// the screen's state through its row, which tells only of the parts that changed.
Column {
    id: item

    required property string key
    property ConversationScreenState screenState: null
    // Set by the feed while it hands this view another letter.
    property bool recycling: false
    // A letter that has left keeps its last look while it goes.
    readonly property ThreadRowView row: rowView
    // The letter itself, the thread's stop for the keyboard.
    readonly property Item letter: letter

    width: parent ? parent.width : 0

    Item {
        objectName: "dayLabel"
        visible: rowView.dayLabel.length > 0
        width: item.width
        height: visible ? dayText.implicitHeight + 32 : 0

        SectionLabel {
            id: dayText
            anchors.centerIn: parent
            label: rowView.dayLabel
        }
    }

    Item {
        objectName: "unreadDivider"
        visible: rowView.unreadDivider
        width: item.width
        height: visible ? 16 + newText.implicitHeight + 12 : 0

        Hairline {
            x: 0
            y: newText.y + newText.implicitHeight / 2
            width: Math.max(0, newText.x - 12)
        }
        SectionLabel {
            id: newText
            x: (parent.width - width) / 2
            y: 16
            label: LocaleScope.texts.conversationUnreadDivider
        }
        Hairline {
            x: newText.x + newText.width + 12
            y: newText.y + newText.implicitHeight / 2
            width: Math.max(0, parent.width - x)
        }
    }

    Item {
        visible: rowView.gap
        width: item.width
        height: visible ? 12 : 0
    }

    ThreadLetter {
        id: letter

        objectName: "threadLetter"
        recycling: item.recycling
        width: item.width
        height: implicitHeight
        sent: rowView.sent
        tinted: rowView.tinted
        highlighted: rowView.highlighted
        dimmed: rowView.dimmed
        awaiting: rowView.awaiting
        ghostReaction: rowView.ghostReaction
        media: rowView.media
        mediaName: rowView.mediaName
        artistName: rowView.artistName
        artworkUrl: rowView.artworkUrl
        pending: rowView.pending
        vibe: rowView.vibe
        time: rowView.time
        note: rowView.note
        spokenName: rowView.spokenName
        spokenState: rowView.spokenState
        noteRemovedText: rowView.noteRemovedText
        isReply: rowView.isReply
        replyName: rowView.replyName
        replyArtworkUrl: rowView.replyArtworkUrl
        reaction: rowView.reaction
        reactionLabel: rowView.reactionLabel
        reactionMessage: rowView.reactionMessage
        reactionMessageRemoved: rowView.reactionMessageRemoved
        reactionCut: rowView.reactionCut
        actions: function () {
            return item.screenState ? item.screenState.letterActions(item.key) : undefined;
        }
    }

    // The letter's actions: functions held by properties whose names read like signal
    // handlers, so they are handed over in script.
    function wireActions() {
        letter.onReact = rowView.canReact ? () => item.screenState.openReactionSheet(item.key) : null;
        letter.onOpenChain = () => item.screenState.enterChain(item.key);
        letter.onExitChain = () => item.screenState.exitChain();
        letter.onOpened = () => item.screenState.markListened(item.key);
    }
    Connections {
        target: rowView
        function onLookChanged() {
            item.wireActions();
        }
    }
    Component.onCompleted: item.wireActions()

    // Last, so that its row is read before the bindings above first read it: a binding made
    // later in a component is evaluated earlier.
    ThreadRowView {
        id: rowView
        screenState: item.screenState
        key: item.key
    }
}
