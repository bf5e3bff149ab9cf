import QtQuick
import Lyrette.Core
import Lyrette.Reads
import Lyrette.Library

// The library tab's root page: the library's letter feed or the archive grouped by day under
// the search header, the new-arrivals pill above, and the blocks that stand in for an empty
// list. Everything it shows comes from the library scope.
Item {
    id: screen

    // Whether the tab is shown (the visit boundary's verdict): seen reporting waits for it.
    property bool visiting: true
    // Room kept clear at the bottom (the floating tab bar).
    property real bottomPadding: 0
    readonly property LibraryScreenState screenState: uiState
    readonly property string block: uiState.blockName
    // The page's main control: the first card of the feed, once it is built.
    property Item firstRow: null
    readonly property Item mainControl: feed.active && screen.firstRow ? screen.firstRow.mainControl : null
    // While the first cards are still to come the keyboard waits on the page, not on a control
    // it would leave again at once.
    readonly property bool mainControlComing: uiState.blockName === "loading" || (feed.active && !screen.mainControl)

    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.navLibrary

    // A block standing in for the list, centred: made the first time it shows, then kept (it
    // may hold the keyboard as it hides, and hands it on like any hidden control).
    component StateBlock: Loader {
        property bool shows: false
        anchors.centerIn: parent
        visible: shows
        active: false
        onShowsChanged: if (shows)
            active = true
        Component.onCompleted: if (shows)
            active = true
    }

    // A feed row that comes first, or no longer does.
    function noteRow(row) {
        if (row.leads)
            screen.firstRow = row;
        else if (screen.firstRow === row)
            screen.firstRow = null;
    }

    // The space's signals.
    function onSearchRequested() {
        if (!header.visible)
            return;
        screen.startOfList();
        header.focusSearchField();
    }
    function onRefreshRequested() {
        if (refreshControl.visible && refreshControl.flickable)
            refreshControl.trigger();
        else
            uiState.startRefresh();
    }
    function scrollToTop() {
        scaffold.scrollToTop();
    }
    function startOfList() {
        scaffold.jumpToTop();
    }

    LibraryScreenState {
        id: uiState
        objectName: "libraryScreenState"
        seen: seenAtRest
        onStartOfList: screen.startOfList()
        onRefreshed: Qt.callLater(scaffold.scrollToTop)
        onReportRequested: (id, name, blockId) => ModerationViews.showReportSheet(screen, "share", blockId !== "" ? () => uiState.blockSender(blockId) : null, name, id)
    }

    LetterFeedSeen {
        id: feedSeen
        controller: uiState.feed
    }

    SeenAtRest {
        id: seenAtRest
        feed: feedSeen
        visiting: screen.visiting
    }

    ScrollScaffold {
        id: scaffold
        objectName: "libraryScaffold"
        anchors.fill: parent
        feedController: uiState.archiveView ? null : uiState.feed

        // The bare failure: nothing held and the first load failed.
        StatePane {
            objectName: "libraryFailurePane"
            visible: uiState.blockName === "failurePane"
            anchors.fill: parent

            ErrorState {
                width: parent.width
                message: LocaleScope.texts.libraryErrorLoading
                retry: () => uiState.retryLoad()
            }
        }

        LibrarySearchHeader {
            id: header
            objectName: "librarySearchHeader"
            z: 2
            visible: uiState.blockName !== "failurePane"
            width: parent.width
            onStartOfList: screen.startOfList
            onToggleSort: () => uiState.toggleSort()
            onSelectView: archive => uiState.selectView(archive)
            onFocused: () => {
                uiState.prepareSearch();
                feed.prepareSpares();
            }
        }

        LetterFeed {
            id: feed
            objectName: "libraryFeed"
            readonly property bool active: !uiState.archiveView && uiState.blockName === "rows"
            visible: active
            y: header.height
            x: 16
            width: parent.width - 32
            height: active ? Math.max(0, parent.height - header.height) : 0
            title: LocaleScope.texts.navLibrary
            controller: uiState.feed
            model: uiState.rows
            keyRole: "key"
            seqRole: "seq"
            anchorableRole: "anchorable"
            leadingOcclusion: 0
            delegate: LibraryFeedRow {
                id: feedRow
                screenState: uiState
                readonly property bool leads: feedRow.first && !feedRow.departing
                onLeadsChanged: screen.noteRow(feedRow)
                Component.onCompleted: screen.noteRow(feedRow)
            }
            // The feed opens at its start, the newest letter first.
            onActiveChanged: {
                if (feed.active)
                    Qt.callLater(() => uiState.feed.jumpToTail());
            }
            Component.onCompleted: {
                if (feed.active)
                    Qt.callLater(() => uiState.feed.jumpToTail());
            }
        }

        ListView {
            id: archive
            objectName: "archiveList"
            readonly property bool active: uiState.archiveView && uiState.blockName === "rows"
            visible: active
            y: header.height
            x: 16
            width: parent.width - 32
            height: active ? Math.max(0, parent.height - header.height) : 0
            model: active ? uiState.rows : null
            // Rows that scroll out are pooled and handed the rows that come, so scrolling
            // builds no cards; a pooled row takes its new letter's look at once.
            reuseItems: true
            activeFocusOnTab: true
            // Tab follows the rows as they show, after a new sort too.
            ReadingOrder {
                container: archive.contentItem
            }
            Accessible.role: Accessible.List
            Accessible.name: LocaleScope.texts.searchViewArchive
            delegate: Item {
                id: archiveRow
                objectName: "archiveRow"
                required property string key
                required property string header
                property bool recycling: false
                ListView.onPooled: archiveRow.recycling = true
                ListView.onReused: archiveRow.recycling = false
                width: archive.width
                height: archiveRow.header !== "" ? dayLoader.height : letterLoader.height
                // A row keeps the view of its kind: headers are few, so a pooled row is
                // mostly handed another letter.
                Loader {
                    id: dayLoader
                    width: parent.width
                    active: archiveRow.header !== ""
                    visible: active
                    sourceComponent: Component {
                        FeedSectionHeader {
                            label: archiveRow.header
                        }
                    }
                }
                Loader {
                    id: letterLoader
                    width: parent.width
                    active: archiveRow.header === ""
                    visible: active
                    sourceComponent: Component {
                        LibraryFeedRow {
                            screenState: uiState
                            key: archiveRow.key
                            recycling: archiveRow.recycling
                        }
                    }
                }
            }
        }

        // Pull to refresh over the archive's list (the feed scrolls by its own offset).
        WaveformRefreshControl {
            id: refreshControl
            objectName: "libraryRefresh"
            visible: archive.active
            flickable: archive.active ? archive : null
            action: () => new Promise((resolve, reject) => uiState.refreshThen(resolve, reject))
        }

        // What stands in for an empty list, below the header.
        Item {
            id: emptyBody
            objectName: "libraryEmptyBody"
            readonly property string block: uiState.blockName
            visible: block !== "rows" && block !== "failurePane"
            y: header.height
            width: parent.width
            height: Math.max(0, parent.height - header.height - screen.bottomPadding)

            StateBlock {
                shows: emptyBody.block === "loading"
                sourceComponent: Component {
                    LoadingState {
                        objectName: "libraryLoading"
                    }
                }
            }
            StateBlock {
                shows: emptyBody.block === "libraryEmpty"
                width: parent.width
                sourceComponent: Component {
                    EmptyState {
                        objectName: "libraryEmpty"
                        illustration: 1
                        title: LocaleScope.texts.libraryEmptyTitle
                        body: LocaleScope.texts.libraryEmptyDescription
                        action: Component {
                            Column {
                                spacing: 8
                                KitButton {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    variant: "outline"
                                    accessibleName: LocaleScope.texts.commonSendTrack
                                    action: () => uiState.sendTrack()
                                    ButtonLabel {
                                        text: LocaleScope.texts.commonSendTrack
                                    }
                                }
                                KitButton {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    variant: "ghost"
                                    accessibleName: LocaleScope.texts.inviteFlowInvited
                                    action: () => uiState.openInvites()
                                    ButtonLabel {
                                        text: LocaleScope.texts.inviteFlowInvited
                                    }
                                }
                            }
                        }
                    }
                }
            }
            StateBlock {
                shows: emptyBody.block === "searchError"
                width: parent.width
                sourceComponent: Component {
                    ErrorState {
                        objectName: "librarySearchError"
                        message: LocaleScope.texts.librarySearchErrorLoading
                        retry: () => uiState.retrySearch()
                    }
                }
            }
            StateBlock {
                shows: emptyBody.block === "searchEmpty"
                width: parent.width
                sourceComponent: Component {
                    EmptyState {
                        objectName: "librarySearchEmpty"
                        icon: "search_off"
                        title: LocaleScope.texts.librarySearchEmptyTitle
                        body: uiState.searchEmptyText
                        action: Component {
                            KitButton {
                                variant: "outline"
                                accessibleName: LocaleScope.texts.commonClearFilters
                                action: () => uiState.clearSearch()
                                ButtonLabel {
                                    text: LocaleScope.texts.commonClearFilters
                                }
                            }
                        }
                    }
                }
            }
            StateBlock {
                shows: emptyBody.block === "archiveError"
                width: parent.width
                sourceComponent: Component {
                    ErrorState {
                        objectName: "libraryArchiveError"
                        message: LocaleScope.texts.libraryArchiveErrorLoading
                        retry: () => uiState.retryArchive()
                    }
                }
            }
            StateBlock {
                shows: emptyBody.block === "archiveEmpty"
                width: parent.width
                sourceComponent: Component {
                    EmptyState {
                        objectName: "libraryArchiveEmpty"
                        icon: "archive"
                        title: LocaleScope.texts.libraryArchiveEmptyTitle
                        body: LocaleScope.texts.libraryArchiveEmptyDescription
                    }
                }
            }
        }
    }

    // The new-arrivals pill at the content top, centred.
    NewArrivalsPill {
        objectName: "newArrivals"
        anchors.horizontalCenter: parent.horizontalCenter
        y: header.height + 8
        z: 3
        count: uiState.archiveView ? 0 : uiState.pillCount
        onTap: () => scaffold.scrollToTop()
    }
}
