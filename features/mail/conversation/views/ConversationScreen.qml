import QtQuick
import Halcy.Liquid
import Lyrette.Core
import Lyrette.Reads
import Lyrette.Composer
import Lyrette.Mail

// The thread with one correspondent, newest letter at the bottom, under its floating chrome:
// the back button, the context capsule, the floating day label, the jump-to-latest button and
// the docked composer field. It mounts the conversation's scope and a composer scope addressed
// to the correspondent; every decision is taken by its ConversationScreenState.
FocusScope {
    id: screen

    // The route's arguments: the Correspondent, and the reply context (read by the shell).
    property var correspondent
    property var reply
    // Whether the mail space is shown (the visit boundary's verdict).
    property bool visiting: true
    // What the shell keeps over the bottom of the page (the floating tab bar, say).
    property real bottomChrome: 0
    // The docked field, made inside the composer scope once its composer is built: a view with
    // `docked`, `onHeight` (called with its field's height), `onSent` and `focusField()`.
    property Component composerField: Component {
        TokenComposer {
            objectName: "tokenComposer"
        }
    }
    readonly property ConversationScreenState screenState: uiState
    // Where the keyboard lands on the page: the thread's newest letter, once its view is built.
    readonly property Item mainControl: {
        feed.delegatesAlive;
        const newest = feed.active && uiState.newestKey !== "" ? feed.itemForKey(uiState.newestKey) : null;
        return newest ? newest.letter : null;
    }
    readonly property Item field: fieldLoader.item
    readonly property real chromeContentTop: screen.WindowChromeScope.contentTop
    readonly property real chromeControlTop: screen.WindowChromeScope.controlTop
    // Toasts stand above the docked field while the screen shows, not over it.
    readonly property real toastClearance: screen.visible && fieldLoader.item ? uiState.bottomChrome + 12 + fieldLoader.fieldHeight + 8 : 0
    onToastClearanceChanged: screen.ToasterScope.keepClear(screen.toastClearance)
    Component.onDestruction: if (screen.toastClearance > 0)
        screen.ToasterScope.keepClear(0)
    // The empty block is made when it first shows and then kept.
    readonly property bool emptyShown: uiState.block === ConversationBlock.Empty
    property bool emptyMade: false
    onEmptyShownChanged: if (screen.emptyShown)
        screen.emptyMade = true
    Component.onCompleted: if (screen.emptyShown)
        screen.emptyMade = true

    function focusField() {
        const field = fieldLoader.item;
        if (!field)
            return;
        if (typeof field.focusField === "function")
            field.focusField();
        else
            field.forceActiveFocus(Qt.OtherFocusReason);
    }

    objectName: "conversationScreen"
    Accessible.role: Accessible.Pane
    Accessible.name: uiState.title
    Keys.onEscapePressed: event => {
        event.accepted = uiState.leaveChain();
    }

    ConversationScreenState {
        id: uiState
        objectName: "conversationScreenState"
        correspondent: screen.correspondent
        conversation: conversationScope
        composer: composerScope
        seen: seenAtRest
        visiting: screen.visiting
        bottomChrome: screen.bottomChrome
        fieldHeight: fieldLoader.item ? fieldLoader.fieldHeight : 0
        onFocusFieldRequested: screen.focusField()
        onReactionSheetRequested: id => uiState.SheetStack.showAppSheet(reactionSheet, {
                    "screenState": uiState,
                    "letterId": id
                })
    }

    Component {
        id: reactionSheet
        ReactionSheet {
        }
    }

    ConversationScope {
        id: conversationScope
        anchors.fill: parent
        correspondentId: uiState.correspondentId

        ConversationComposerScope {
            id: composerScope
            anchors.fill: parent
            recipientId: uiState.correspondentId
            toSelf: uiState.isSelf

            LetterFeedSeen {
                id: feedSeen
                controller: uiState.feed
            }

            SeenAtRest {
                id: seenAtRest
                feed: feedSeen
                visiting: screen.visiting
            }

            FollowTail {
                controller: uiState.feed
                enabled: uiState.following
            }

            ScrollScaffold {
                id: scaffold
                objectName: "conversationScaffold"
                anchors.fill: parent
                keyboardRoom: 1
                embedded: screen.ContentAreaScope.masterDetail
                feedController: uiState.block === ConversationBlock.Letters ? uiState.feed : null
                scrollView: uiState.block === ConversationBlock.Empty && emptyLoader.item ? emptyLoader.item.view : null
                reversed: true
                letterFeed: feed
                ConversationReadingSlot.part: "thread"

                // The thread in its states, on the surface: what the floating buttons' liquid glass
                // refracts.
                Rectangle {
                    id: thread
                    objectName: "conversationThread"
                    anchors.fill: parent
                    color: AppThemeContext.colors.surface
                    ConversationReadingSlot.part: "thread"

                    // The blocks other than the thread are made only while they show (the
                    // empty one stays once made, so a pull to refresh over it runs to its end).
                    Loader {
                        anchors.centerIn: parent
                        active: uiState.block === ConversationBlock.Loading
                        sourceComponent: LoadingState {
                            objectName: "conversationLoading"
                        }
                    }

                    Loader {
                        anchors.fill: parent
                        active: uiState.block === ConversationBlock.Error
                        sourceComponent: StatePane {
                            objectName: "conversationErrorPane"

                            ErrorState {
                                objectName: "conversationError"
                                width: parent.width
                                message: LocaleScope.texts.conversationErrorLoading
                                retry: () => uiState.retry()
                            }
                        }
                    }

                    Loader {
                        id: emptyLoader
                        anchors.fill: parent
                        active: screen.emptyShown || screen.emptyMade
                        sourceComponent: Item {
                            readonly property alias view: emptyView
                            visible: uiState.block === ConversationBlock.Empty

                            // No letters yet: pull to refresh over the empty block, above the field.
                            Flickable {
                                id: emptyView
                                objectName: "conversationEmpty"
                                anchors.fill: parent
                                topMargin: screen.chromeContentTop
                                contentHeight: Math.max(height - screen.chromeContentTop, emptyBlock.implicitHeight + uiState.keptBelow)
                                boundsBehavior: Flickable.DragAndOvershootBounds

                                EmptyState {
                                    id: emptyBlock
                                    y: Math.max(0, (emptyView.height - screen.chromeContentTop - uiState.keptBelow - implicitHeight) / 2)
                                    width: emptyView.width
                                    illustration: uiState.isSelf ? 3 : 2
                                    title: uiState.isSelf ? LocaleScope.texts.mailSelfEmptyTitle : LocaleScope.texts.conversationEmptyTitle
                                    body: uiState.isSelf ? LocaleScope.texts.mailSelfEmptyDescription : ""
                                    action: Component {
                                        StateAction {
                                            label: uiState.isSelf ? LocaleScope.texts.mailSelfSendAction : LocaleScope.texts.commonSendTrack
                                            action: () => screen.focusField()
                                        }
                                    }
                                }
                            }

                            WaveformRefreshControl {
                                objectName: "conversationRefresh"
                                flickable: emptyView
                                action: () => uiState.refresh()
                            }
                        }
                    }

                    LetterFeed {
                        id: feed
                        objectName: "conversationFeed"
                        readonly property bool active: uiState.block === ConversationBlock.Letters
                        visible: active
                        x: 16
                        width: parent.width - 32
                        height: parent.height
                        title: uiState.title
                        controller: uiState.feed
                        reverse: true
                        model: active ? uiState.rows : null
                        keyRole: "key"
                        seqRole: "seq"
                        leadingInset: uiState.keptBelow
                        trailingOcclusion: screen.chromeContentTop
                        // The far end: an empty box under the title strip.
                        trailingInset: screen.chromeContentTop
                        // Below the title strip, above the composer and the tab bar.
                        ringTop: screen.chromeContentTop
                        ringBottom: uiState.keptBelow
                        FocusReveal.topInset: screen.chromeContentTop
                        FocusReveal.bottomInset: uiState.keptBelow
                        // Its letters are the stops; the keys that scroll reach it from them.
                        activeFocusOnTab: false
                        onScrollOffsetChanged: uiState.scrolled(feed.scrollOffset)
                        delegate: ThreadItem {
                            screenState: uiState
                        }
                    }
                }
            }

            // The back button where the scaffold would put it, at its own reading place.
            GlassPlane {
                anchors.fill: parent
                z: 3
                backdrop: thread
                ConversationReadingSlot.part: "back"

                FloatingTopControls {
                    objectName: "backControls"
                    leading: Component {
                        ScreenHeaderBackButton {
                            Accessible.name: LocaleScope.texts.commonBack
                            backAction: () => uiState.back()
                        }
                    }
                }
            }

            // The capsule in the title strip, its menu growing out of it.
            Item {
                objectName: "capsuleArea"
                ConversationReadingSlot.part: "capsule"
                readonly property real spanLeft: screen.WindowChromeScope.lineSpanLeft
                readonly property real spanRight: screen.WindowChromeScope.lineSpanRight
                x: spanLeft + Math.max(0, (parent.width - spanLeft - spanRight - capsule.width) / 2)
                y: screen.chromeControlTop
                width: capsule.width
                height: capsule.height
                z: 3

                ConversationCapsule {
                    id: capsule
                    objectName: "conversationCapsule"
                    correspondentId: uiState.correspondentId
                    title: uiState.name
                    username: uiState.username
                    avatarUrl: uiState.avatarUrl
                    isSelf: uiState.isSelf
                    inChain: uiState.inChain
                    actions: function () {
                        return uiState.capsuleActions();
                    }
                }
                // Functions held by properties whose names read like signal handlers.
                Component.onCompleted: {
                    capsule.onExitChain = () => uiState.exitChain();
                }
            }

            FloatingDay {
                id: floatingDay
                objectName: "floatingDay"
                visible: uiState.block === ConversationBlock.Letters
                y: screen.chromeContentTop
                width: parent.width
                height: 64
                z: 2
                shown: uiState.floatingDay.shown
                contentShown: uiState.floatingDay.contentShown
                label: uiState.floatingDay.label
                pushUp: uiState.floatingDay.pushUp
                gap: uiState.floatingDay.gap
            }
            Binding {
                target: uiState.floatingDay
                property: "chipHeight"
                value: floatingDay.chipHeight
            }
            Binding {
                target: uiState.floatingDay
                property: "borderInset"
                value: floatingDay.borderInset
            }

            GlassPlane {
                anchors.fill: parent
                z: 2
                backdrop: thread
                ConversationReadingSlot.part: "latest"

                JumpToLatestButton {
                    id: jump
                    objectName: "jumpToLatest"
                    visible: uiState.block === ConversationBlock.Letters && opacity > 0
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    y: parent.height - bottomOffset - height
                    bottomOffset: uiState.keptBelow
                    shown: uiState.jumpShown
                    unseen: uiState.jumpUnseen
                    reaction: uiState.jumpReaction
                }
            }
            Component.onCompleted: jump.onPressed = () => uiState.jumpToLatest()

            // The docked field: at most 560 px wide, bottom-centred 12 px above the chrome.
            Item {
                id: dock
                objectName: "composerDock"
                ConversationReadingSlot.part: "field"
                x: 16
                y: screen.chromeContentTop
                width: parent.width - 32
                height: Math.max(0, parent.height - screen.chromeContentTop - 12 - uiState.bottomChrome)
                z: 4

                Loader {
                    id: fieldLoader

                    // The field's own height as it reports it, else the whole view's.
                    property real reportedHeight: -1
                    readonly property real fieldHeight: reportedHeight >= 0 ? reportedHeight : (item ? item.height : 0)

                    objectName: "composerField"
                    width: Math.min(560, dock.width)
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    // Made once the composer is built; it goes as soon as the screen leaves
                    // its window, while the scopes it reads are still whole.
                    active: composerScope.controller !== null && screen.Window.window !== null
                    sourceComponent: screen.composerField
                    onLoaded: {
                        const field = fieldLoader.item;
                        if ("docked" in field)
                            field.docked = true;
                        // Functions held by properties whose names read like signal handlers.
                        if ("onHeight" in field)
                            field.onHeight = height => {
                                fieldLoader.reportedHeight = height;
                            };
                        if ("onSent" in field)
                            field.onSent = () => uiState.fieldSent();
                    }
                }
            }
        }
    }
}
