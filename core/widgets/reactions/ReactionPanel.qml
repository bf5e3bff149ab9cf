import QtQuick
import Halcy
import Lyrette.Core

// A letter's answer strip: three reactions on the glass segmented control and, only while a
// reaction is set, the reply message with its send or edit button. The panel never saves
// anything itself: it reports a pick and asks its owner to send; the owner keeps the message's
// text and focus so that they outlive the panel.
Item {
    id: panel

    // The letter's reaction: "skip", "maybe" (shown as "skip"), "good", "fire", or "".
    property string reaction
    // Called with the picked reaction, or "" when the current one is chosen again (cleared).
    property var reactionAction: null
    // The owner's message text and focus; the panel keeps its own when none is given.
    property ReactionMessageController messageController: ownController
    property ReactionMessageFocus messageFocus: ownFocus
    // Sends messageController.text; answers, or resolves to, true when it was saved.
    property var sendAction: null
    // The message already saved on the letter (a string), or null.
    property var sentMessage: null
    // The moderation rule (its index) that removed the saved message, or null.
    property var messageRemoved: null
    // The message section while a reaction is set (its messageState: editing, canSend, send()),
    // else null.
    readonly property Item messageSection: message.item && panel._showsMessage ? message.item.section : null
    // Once built, the section stays while no reaction is set, hidden, and starts over when one
    // comes again: a list handing the panel letters with and without reactions builds it once.
    readonly property bool _showsMessage: panel.reaction !== ""
    property bool _sectionKept: false
    Component.onCompleted: panel._sectionKept = panel._showsMessage
    on_ShowsMessageChanged: {
        if (panel._showsMessage) {
            panel._sectionKept = true;
            if (message.item)
                message.item.section.messageState.restart();
        } else if (message.item && message.item.section.field.input.activeFocus) {
            message.item.section.field.input.focus = false;
        }
    }
    // Set while a list hands the panel another letter: the reaction shows in place and the
    // message section starts over for that letter as a new one would (a field with the keyboard
    // focus gives it up), with nothing animating. Keeping the section spares making its field
    // again for every letter handed on.
    property bool recycling: false
    // What the reactions are for (a card's title), so that each card's buttons are told apart.
    property string subject: ""
    function spokenLabel(label) {
        return panel.subject.length > 0 ? label + ": " + panel.subject : label;
    }
    property bool _animates: true
    onRecyclingChanged: {
        if (panel.recycling) {
            panel._animates = false;
            if (panel.messageSection && panel.messageSection.field.input.activeFocus)
                panel.messageSection.field.input.focus = false;
            return;
        }
        if (panel.messageSection)
            panel.messageSection.messageState.restart();
        Qt.callLater(panel._animateAgain);
    }
    function _animateAgain() {
        panel._animates = true;
    }

    implicitWidth: 360
    implicitHeight: column.implicitHeight

    // The offered reactions' labels in segment order; they follow the language.
    readonly property var labels: LocaleScope.texts ? segmentsState.offered.map(r => ReactionViews.label(panel, r)) : ["", "", ""]

    Accessible.role: Accessible.Grouping
    Accessible.name: segmentsState.selectedIndex !== null && segmentsState.selectedIndex !== undefined ? panel.labels[segmentsState.selectedIndex] : ""

    ReactionMessageController {
        id: ownController
    }

    ReactionMessageFocus {
        id: ownFocus
    }

    // The confirmation clock the cells' glyphs share.
    ReactionFeedback {
        id: feedback
        objectName: "feedback"
    }

    ReactionSegmentsState {
        id: segmentsState
        objectName: "segmentsState"
        reaction: panel.reaction
        feedback: feedback
        onPicked: reaction => {
            if (typeof panel.reactionAction === "function")
                panel.reactionAction(reaction);
        }
    }

    Column {
        id: column
        width: parent.width

        Item {
            objectName: "segmentsBox"
            width: parent.width
            height: AppThemeContext.tapZone

            ReactionTrackTheme {
                anchors.fill: parent
                controlHeight: parent.height

                HalcySegmentedControl {
                    id: control
                    objectName: "reactionSegments"
                    width: parent.width
                    selectionInPlace: panel.recycling
                    selectedIndex: segmentsState.selectedIndex
                    Accessible.name: panel.Accessible.name !== "" ? panel.Accessible.name : panel.spokenLabel(LocaleScope.texts.conversationReact)
                    onSelected: index => segmentsState.select(index)

                    HalcySegment {
                        title: panel.labels[0]
                        secondTitle: panel.labels[0]
                        accessibleName: panel.spokenLabel(panel.labels[0])
                        content: Component {
                            ReactionSegmentCell {
                                reaction: "skip"
                                label: panel.labels[0]
                                chosen: segmentsState.selectedIndex === 0
                                feedback: segmentsState.feedback
                            }
                        }
                    }
                    HalcySegment {
                        title: panel.labels[1]
                        secondTitle: panel.labels[1]
                        accessibleName: panel.spokenLabel(panel.labels[1])
                        content: Component {
                            ReactionSegmentCell {
                                reaction: "good"
                                label: panel.labels[1]
                                chosen: segmentsState.selectedIndex === 1
                                feedback: segmentsState.feedback
                            }
                        }
                    }
                    HalcySegment {
                        title: panel.labels[2]
                        secondTitle: panel.labels[2]
                        accessibleName: panel.spokenLabel(panel.labels[2])
                        content: Component {
                            ReactionSegmentCell {
                                reaction: "fire"
                                label: panel.labels[2]
                                chosen: segmentsState.selectedIndex === 2
                                feedback: segmentsState.feedback
                            }
                        }
                    }
                }

                // Sees every press on the control without taking it: a press forgets a pick
                // still waiting for its frame and stops a confirmation.
                Item {
                    anchors.fill: control
                    z: 1
                    PointHandler {
                        onActiveChanged: if (active)
                            segmentsState.pointerDown()
                    }
                }
            }
        }

        // The message area grows and shrinks with the reaction.
        Item {
            id: messageArea
            objectName: "messageArea"
            width: parent.width
            height: message.item && panel._showsMessage ? message.item.implicitHeight : 0
            clip: true

            Behavior on height  {
                enabled: panel._animates
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 300
                    easing.type: Easing.OutCubic
                }
            }

            Loader {
                id: message
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width
                active: panel._showsMessage || panel._sectionKept
                visible: panel._showsMessage
                sourceComponent: Column {
                    readonly property alias section: section
                    width: messageArea.width

                    Hairline {
                        x: 16
                        width: parent.width - 32
                    }

                    ReactionMessageSection {
                        id: section
                        width: parent.width
                        controller: panel.messageController
                        focusNode: panel.messageFocus
                        sentMessage: panel.sentMessage
                        messageRemoved: panel.messageRemoved
                        sendAction: panel.sendAction
                    }
                }
            }
        }
    }

    // The outline, in front of the content.
    Rectangle {
        anchors.fill: parent
        radius: 24
        color: "transparent"
        border.width: 1
        border.color: AppThemeContext.colors.outlineVariant
        Accessible.ignored: true
    }
}
