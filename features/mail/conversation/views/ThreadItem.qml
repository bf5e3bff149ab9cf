import QtQuick
import Lyrette.Core
import Lyrette.Mail

// One item of the thread: the day label and the unread divider drawn above the letter (or a
// 12 px gap when it has neither), then the letter. Its look, decorations and menu come from
// the screen's state, read again on every build.
Column {
    id: item

    required property string key
    property ConversationScreenState screenState: null
    // Set by the feed while it hands this view another letter.
    property bool recycling: false
    readonly property var liveRow: {
        if (!item.screenState)
            return {};
        item.screenState.revision;
        return item.screenState.rowOf(item.key);
    }
    // A letter that has left keeps its last look while it goes.
    property var row: item.liveRow
    onLiveRowChanged: {
        if (item.liveRow.id !== undefined)
            item.row = item.liveRow;
    }

    width: parent ? parent.width : 0

    Item {
        objectName: "dayLabel"
        visible: !!item.row.dayLabel
        width: item.width
        height: visible ? dayText.implicitHeight + 32 : 0

        SectionLabel {
            id: dayText
            anchors.centerIn: parent
            label: item.row.dayLabel || ""
        }
    }

    Item {
        objectName: "unreadDivider"
        visible: !!item.row.unreadDivider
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
        visible: !!item.row.gap
        width: item.width
        height: visible ? 12 : 0
    }

    ThreadLetter {
        id: letter

        objectName: "threadLetter"
        recycling: item.recycling
        width: item.width
        height: implicitHeight
        sent: !!item.row.sent
        tinted: !!item.row.tinted
        highlighted: !!item.row.highlighted
        dimmed: !!item.row.dimmed
        awaiting: !!item.row.awaiting
        ghostReaction: !!item.row.ghostReaction
        mediaName: item.row.mediaName || ""
        artistName: item.row.artistName || ""
        artworkUrl: item.row.artworkUrl || ""
        pending: !!item.row.pending
        vibe: item.row.vibe || ""
        time: item.row.time || ""
        note: item.row.note || ""
        spokenName: item.row.spokenName || ""
        spokenState: item.row.spokenState || ""
        noteRemovedText: item.row.noteRemovedText || ""
        isReply: !!item.row.isReply
        replyName: item.row.replyName || ""
        replyArtworkUrl: item.row.replyArtworkUrl || ""
        reaction: item.row.reaction || ""
        reactionLabel: item.row.reactionLabel || ""
        reactionMessage: item.row.reactionMessage || ""
        reactionMessageRemoved: !!item.row.reactionMessageRemoved
        reactionCut: item.row.reactionCut !== false
        actions: function () {
            return item.screenState ? item.screenState.letterActions(item.key) : undefined;
        }
    }

    // The letter's actions: functions held by properties whose names read like signal
    // handlers, so they are handed over in script.
    function wireActions() {
        letter.onReact = item.row.canReact ? () => item.screenState.openReactionSheet(item.key) : null;
        letter.onOpenChain = () => item.screenState.enterChain(item.key);
        letter.onExitChain = () => item.screenState.exitChain();
    }
    onRowChanged: item.wireActions()
    Component.onCompleted: item.wireActions()
}
