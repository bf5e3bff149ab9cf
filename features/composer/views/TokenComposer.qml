import QtQuick
import Lyrette.Core
import Lyrette.Composer

// The letter editor under a ComposerScope: the panel of hints and lines above the field card
// (the chosen item, the field and its button), bottom-aligned. Docked in a conversation or in
// the composer layer (openComposer). The host may call focusField().
FocusScope {
    id: composer

    // Docked at the bottom of a conversation (outside taps remove the focus; no autofocus).
    property bool docked: false
    // The composer layer covers the whole window: the hint list may fill the height.
    property bool wholeWindow: false
    // Called after a send that succeeded while the editor is still here.
    property var onSent: null
    // Called with the height of the card and the open panel above it after each layout.
    property var onHeight: null
    // Top inset of a whole-window hint list, so its rows clear the title strip.
    property real chromeTop: 0

    readonly property ComposerScope composerScope: ComposerScope.scope
    readonly property var state: ComposerScope.state
    readonly property var texts: LocaleScope.texts
    readonly property bool letterStage: editor.letterStage
    readonly property int mediaStatus: ComposerViews.mediaStatus(composer.state)
    readonly property bool mediaLocked: composer.state.mediaLocked
    readonly property bool resolving: composer.state.isResolvingMedia
    readonly property bool fieldFocused: field.input.activeFocus
    readonly property bool libraryOpen: ComposerViews.libraryOpen(composer.state)
    readonly property bool libraryOffered: !composer.letterStage && ComposerViews.libraryOffered(composer.state, editor.text)
    readonly property string replyName: ComposerViews.replyName(composer.state)
    readonly property bool refusalShown: editor.refusalShown
    readonly property bool refusalRetryable: editor.refusalRetryable
    readonly property string refusalText: editor.refusalText
    readonly property bool lockedShown: composer.state.recipientsLocked && !composer.docked
    readonly property real rowHeight: MusicViews.artSide(1) + 16
    readonly property alias editor: editor
    readonly property alias hints: hints
    readonly property alias field: field
    // Whether a music item has come (the state has it a turn before the stage follows): the
    // letter stage's card is made then, and kept.
    property bool letterMade: false
    readonly property bool hasLetter: composer.letterStage || composer.mediaStatus >= 0
    onHasLetterChanged: if (composer.hasLetter)
        composer.letterMade = true
    Component.onCompleted: if (composer.hasLetter)
        composer.letterMade = true

    function focusField() {
        field.input.forceActiveFocus(Qt.OtherFocusReason);
    }
    // Focus handed to the editor as a whole (a menu's "Send a track", a shortcut, the docked
    // field after a send) goes on to its field: typing never lands on the card.
    onActiveFocusChanged: if (composer.activeFocus && composer.Window.activeFocusItem === composer)
        composer.focusField()

    implicitWidth: 480
    implicitHeight: stack.implicitHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: composer.letterStage ? composer.texts.composerNoteHint : composer.texts.composerFieldHint

    TokenComposerModel {
        id: editor
        scope: composer.composerScope
        field: field.input
        onTextWritten: text => {
            field.text = text;
            field.input.cursorPosition = field.input.length;
        }
        onFocusRequested: field.forceActiveFocus()
    }

    TokenComposerHints {
        id: hints
        editor: editor
        docked: composer.docked
        onSendRequested: actions.send()
        onInviteRequested: actions.invite()
        onUnfocusRequested: composer.unfocus()
    }

    TokenComposerActions {
        id: actions
        view: composer
        editor: editor
        hints: hints
        field: field.input
        docked: composer.docked
        onSent: {
            if (typeof composer.onSent === "function")
                composer.onSent();
        }
        onUnfocusRequested: composer.unfocus()
    }

    // A docked field lets go of the keyboard to the conversation's main control; it only drops
    // it where no page names one.
    function unfocus() {
        if (!field.input.activeFocus || KeyboardFocus.leaveField(composer))
            return;
        field.focus = false;
        field.input.focus = false;
    }

    // "Sent", read out once the letter is sealed.
    Announcement {
        objectName: "sealAnnouncement"
        message: actions.announcement
    }

    Column {
        id: stack
        anchors.bottom: parent.bottom
        width: parent.width
        spacing: 8
        // The open panel counts: what stands above the card covers the letters as the card does.
        onHeightChanged: {
            if (typeof composer.onHeight === "function")
                composer.onHeight(stack.height);
        }

        // The panel: the reply line, the hints (bottom-up) and the lines below them.
        Rectangle {
            id: panel
            objectName: "composerPanel"
            readonly property bool linesShown: liveLines.shown
            readonly property bool hasContent: hints.count > 0 || composer.replyName !== "" || panel.linesShown
            readonly property bool open: panel.hasContent && (composer.letterStage || !composer.docked || composer.fieldFocused || composer.libraryOpen || composer.refusalShown || composer.resolving)
            // "tracks", "letter" or "closed": a change of stage cross-fades what it showed.
            readonly property string key: !panel.open ? "closed" : composer.letterStage ? "letter" : "tracks"
            readonly property bool leavingShown: hints.leaving.active
            // While the two stand stacked on their bottom, the panel holds the taller.
            readonly property real contentHeight: Math.max(panelColumn.implicitHeight, panel.leavingShown ? leavingGroup.height : 0)
            readonly property real maxListHeight: composer.wholeWindow ? Math.max(composer.rowHeight, composer.height - card.height - stack.spacing - liveLines.height - replyLine.height - 24 - composer.chromeTop) : 6.5 * composer.rowHeight

            width: parent.width
            height: panel.open ? panel.contentHeight + 16 : 0
            visible: height > 0
            clip: true
            radius: 32
            color: composer.wholeWindow ? "transparent" : AppThemeContext.colors.surfaceContainer
            border.width: composer.wholeWindow ? 0 : 1
            border.color: AppThemeContext.colors.outlineVariant
            opacity: panel.open ? 1 : 0
            Behavior on height  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 300
                    easing.type: Easing.OutCubic
                }
            }
            Behavior on opacity  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 300
                    easing.type: panel.open ? Easing.OutCubic : Easing.InCubic
                }
            }

            TokenComposerFade {
                id: stageFade
                objectName: "composerStageFade"
                onFinished: hints.dropLeaving()
            }
            Connections {
                target: hints.leaving
                function onStarted() {
                    // A closed panel showed nothing that could fade.
                    if (panel.opacity === 0)
                        hints.dropLeaving();
                    else
                        stageFade.start();
                }
            }

            Column {
                id: panelColumn
                x: 8
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                width: parent.width - 16
                opacity: stageFade.fadeIn

                // Made only for a reply.
                Loader {
                    id: replyLine
                    active: composer.replyName !== ""
                    visible: active
                    width: parent.width
                    height: active && item ? item.implicitHeight : 0
                    sourceComponent: ReplyContextLine {
                        objectName: "composerReply"
                        mediaName: composer.replyName
                        onDrop: () => actions.dropReply()
                    }
                }

                // The rows dissolve into the panel where the list goes on past its edge; 6 px
                // of room on every side keep a row's focus ring inside the list's clip.
                ViewportEdgeDissolve {
                    id: hintFrame
                    objectName: "composerHintFrame"
                    x: -6
                    width: parent.width + 12
                    height: Math.min(hintList.contentHeight + 12, panel.maxListHeight) * actions.hintFold
                    visible: hints.count > 0
                    color: composer.wholeWindow ? AppThemeContext.colors.surface : AppThemeContext.colors.surfaceContainer
                    band: 24
                    sideInset: 12
                    startShown: hintList.visibleArea.yPosition > 0.001
                    endShown: hintList.visibleArea.yPosition + hintList.visibleArea.heightRatio < 0.999

                    ListView {
                        id: hintList
                        objectName: "composerHints"
                        anchors.fill: parent
                        topMargin: 6
                        bottomMargin: 6
                        // Folds away with an on-screen keyboard dragged down beside a docked
                        // field; the rows next to the field stay longest.
                        opacity: actions.hintFold
                        clip: true
                        interactive: contentHeight + 12 > height
                        boundsBehavior: Flickable.StopAtBounds
                        verticalLayoutDirection: ListView.BottomToTop
                        model: hints
                        // Made from the bottom up, the rows are read and tabbed top to bottom.
                        ReadingOrder {
                            container: hintList.contentItem
                        }
                        // The library chip sits next to the field of a layer's editor.
                        footer: composer.libraryOffered && !composer.docked ? libraryChip : null
                        delegate: TokenComposerRow {
                            width: hintList.width
                            inset: 6
                            focused: composer.fieldFocused
                            keysLight: hints.keyboardMode
                            onTapped: hints.keyboardMode = false
                        }
                        Accessible.role: Accessible.List
                    }

                    // One row highlighted at a time: the keyboard's lit row until the mouse
                    // moves, then the one under it.
                    PointerMoves {
                        onMoved: hints.keyboardMode = false
                    }
                }

                TokenComposerLines {
                    id: liveLines
                    objectName: "composerLines"
                    width: parent.width
                    composerState: composer.state
                    text: editor.text
                    docked: composer.docked
                    refusalShown: composer.refusalShown
                    refusalText: composer.refusalText
                    refusalRetryable: composer.refusalRetryable
                    spaced: hints.count > 0
                    chip: libraryChip
                    onRetry: editor.retryRefused()
                }
            }

            // What the stage just left showed, still, stacked on the same bottom, fading out.
            Loader {
                id: leavingGroup
                objectName: "composerLeaving"
                x: panelColumn.x
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 8
                width: panelColumn.width
                active: panel.leavingShown
                visible: active
                opacity: stageFade.fadeOut
                sourceComponent: Column {
                    enabled: false
                    Accessible.ignored: true

                    ListView {
                        id: leavingList
                        objectName: "composerLeavingHints"
                        width: parent.width
                        height: Math.min(contentHeight, panel.maxListHeight)
                        visible: hints.leaving.count > 0
                        interactive: false
                        verticalLayoutDirection: ListView.BottomToTop
                        model: hints.leaving
                        delegate: TokenComposerRow {
                            width: leavingList.width
                            focused: false
                        }
                    }
                    TokenComposerLines {
                        objectName: "composerLeavingLines"
                        width: parent.width
                        leaving: true
                        composerState: hints.leaving.state
                        text: hints.leaving.text
                        docked: composer.docked
                        refusalShown: hints.leaving.refusalShown
                        refusalText: hints.leaving.refusalText
                        refusalRetryable: hints.leaving.refusalRetryable
                        spaced: hints.leaving.count > 0
                        chip: libraryChip
                    }
                }
            }
        }

        // The field card.
        Rectangle {
            id: card
            objectName: "composerCard"
            width: parent.width
            height: cardColumn.implicitHeight
            radius: 32
            color: AppThemeContext.colors.surfaceContainer
            border.width: 1
            border.color: AppThemeContext.colors.outlineVariant
            clip: true
            Behavior on height  {
                NumberAnimation {
                    duration: Motion.reduced ? 0 : 300
                    easing.type: Easing.OutCubic
                }
            }

            Column {
                id: cardColumn
                width: parent.width

                // The chosen item in its frame; the frame takes the selected look while armed.
                // Made with the first letter stage and kept, as the vibe picker below the hints.
                Loader {
                    visible: composer.letterStage
                    active: composer.letterMade
                    width: parent.width
                    sourceComponent: Item {
                        height: armed.height + 12

                        Rectangle {
                            id: armed
                            objectName: "composerArmed"
                            x: 6
                            y: 6
                            width: parent.width - 12
                            height: answer.implicitHeight + 12
                            radius: 24
                            color: hints.armed ? AppThemeContext.selected(AppThemeContext.colors.surfaceContainer) : AppThemeContext.colors.surfaceContainer
                            Behavior on color  {
                                ColorAnimation {
                                    duration: Motion.reduced ? 0 : 200
                                }
                            }

                            TokenComposerAnswer {
                                id: answer
                                x: 6
                                y: 6
                                width: parent.width - 12
                                media: ComposerViews.mediaOf(composer.state)
                                mediaId: ComposerViews.mediaId(composer.state)
                                status: composer.mediaStatus
                                vibe: ComposerViews.vibeOf(composer.state)
                                sealed: editor.sealed
                                locked: composer.mediaLocked
                                onRetry: actions.retryMedia()
                                onRemove: actions.removeTrack()
                            }
                        }
                    }
                }

                Hairline {
                    visible: composer.letterStage
                    width: parent.width
                }

                Item {
                    width: parent.width
                    height: Math.max(field.implicitHeight, AppThemeContext.tapZone) + 8

                    AppTextField {
                        id: field
                        objectName: "composerField"
                        x: 12
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 24 - (button.visible ? button.width + 4 : 0)
                        inlineStyle: true
                        focus: !composer.docked
                        hint: composer.letterStage ? composer.texts.composerNoteHint : composer.texts.composerFieldHint
                        maximumLines: composer.letterStage ? 4 : 1
                        submitted: function (text) {
                            actions.submitted();
                        }
                        Component.onCompleted: field.text = editor.text
                    }

                    Item {
                        id: button
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        visible: composer.letterStage || !composer.mediaLocked
                        width: composer.letterStage ? arrow.width : AppThemeContext.tapZone
                        height: AppThemeContext.tapZone

                        GlyphButton {
                            id: paste
                            objectName: "composerPaste"
                            visible: !composer.letterStage
                            anchors.fill: parent
                            variant: "ghost"
                            icon: composer.resolving ? "" : "content_paste"
                            tooltip: composer.texts.commonPasteFromClipboard
                            action: composer.resolving ? null : function () {
                                actions.paste();
                            }
                            // Made while a link resolves.
                            Loader {
                                anchors.centerIn: parent
                                active: composer.resolving
                                sourceComponent: WaveformLoader {
                                    size: 16
                                    animate: true
                                }
                            }
                        }

                        // Made with the first letter stage and kept, as the chosen item's card.
                        Loader {
                            id: arrow
                            visible: composer.letterStage
                            active: composer.letterMade
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            sourceComponent: SendArrow {
                                objectName: "composerSend"
                                outcome: editor.sealed ? 0 : -1
                                onSend: () => actions.send()
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: libraryChip
        ModeChip {
            objectName: "composerLibraryChip"
            label: composer.texts.navLibrary
            glyph: "library_music"
            selected: composer.libraryOpen
            action: function () {
                actions.toggleLibrary(!composer.libraryOpen);
            }
        }
    }
}
