import QtQuick
import Lyrette.Core
import Lyrette.Mail

// The root page of the mail space: the loading block, the error block with its retry, or the
// list (pull to refresh, the search line or the chrome band, the self row, the friends, the
// notification offer, the empty-mail and search-empty blocks). The space around it calls
// beginVisit, resumeHidden, scrollToTop, refreshRequested and searchRequested.
FocusScope {
    id: page

    // The shell's side of the mail space; none in the gallery.
    property MailShellPort shellPort: null
    // Room kept clear at the bottom (the floating tab bar).
    property real bottomPadding: 0
    readonly property MailScreenState screen: screenState
    readonly property bool masterDetail: page.ContentAreaScope.masterDetail
    // Where the keyboard lands on the page: the list's first row once the rows are built (the
    // own row when it shows); with no one to show, the first action of the block in its stead.
    property Item leadingRow: null
    property Item blockAction: null
    readonly property Item mainControl: {
        if (screenState.page !== 2)
            return null;
        if (screenState.selfRowShown)
            return list.headerItem ? list.headerItem.selfControl : null;
        return page.leadingRow ? page.leadingRow.mainControl : page.blockAction;
    }

    function beginVisit() {
        screenState.beginVisit();
    }
    function resumeHidden() {
        screenState.resumeHidden();
    }
    function scrollToTop() {
        scaffold.scrollToTop();
    }
    function refreshRequested() {
        if (screenState.page === 2 && list.visible)
            refreshControl.trigger();
        else
            screenState.startRefresh();
    }
    function searchRequested() {
        const when = screenState.searchRequested();
        if (when === 1)
            page.focusSearch();
        else if (when === 2)
            afterFrame.start();
    }
    function focusSearch() {
        const field = list.headerItem ? list.headerItem.madeSearchField() : null;
        if (!field || !field.visible)
            return;
        scaffold.scrollToTop();
        field.focusField();
    }
    function openInvites(door) {
        screenState.openInvites(door);
    }
    // A row that comes first in the list, or no longer does.
    function noteRow(row) {
        if (row.leads)
            page.leadingRow = row;
        else if (page.leadingRow === row)
            page.leadingRow = null;
    }

    objectName: "mailListPage"
    Accessible.role: Accessible.Pane
    Accessible.name: LocaleScope.texts.navMailSpace

    MailScreenState {
        id: screenState
        shellPort: page.shellPort
        masterDetail: page.masterDetail
    }

    // Focusing after the open conversation was closed waits for the next frame.
    Timer {
        id: afterFrame
        interval: 0
        onTriggered: page.focusSearch()
    }

    ScrollScaffold {
        id: scaffold
        anchors.fill: parent
        embedded: page.masterDetail
        scrollView: screenState.page === 2 ? list : screenState.page === 1 ? failedPane.item : loadingPane.item

        // The loading and error blocks are built only while they show.
        Loader {
            id: loadingPane
            anchors.fill: parent
            active: screenState.page === 0
            sourceComponent: StatePane {
                LoadingState {
                    objectName: "mailLoading"
                }
            }
        }

        Loader {
            id: failedPane
            anchors.fill: parent
            active: screenState.page === 1
            sourceComponent: StatePane {
                ErrorState {
                    objectName: "mailError"
                    message: LocaleScope.texts.mailErrorLoading
                    retry: function () {
                        screenState.retry();
                    }
                }
            }
        }

        ListView {
            id: list
            objectName: "mailList"
            anchors.fill: parent
            visible: screenState.page === 2
            model: screenState.rows
            spacing: 4
            boundsBehavior: Flickable.DragAndOvershootBounds
            // No current row: the view would hand its focus to one whenever the rows change,
            // away from the search field.
            currentIndex: -1
            keyNavigationEnabled: false
            reuseItems: true
            // The row that held the keyboard last. Put aside as it scrolls out of view, it leaves
            // the keyboard on the list itself: the nearest row still in view takes it, not the
            // header's first control.
            property int keyboardIndex: -1
            function nearestRowInView(index) {
                for (let step = 0; step < list.count; ++step) {
                    for (const at of [index - step, index + step]) {
                        const entry = at >= 0 && at < list.count ? list.itemAtIndex(at) : null;
                        if (entry && !entry.pooled && entry.visible && entry.y + entry.height > list.contentY && entry.y < list.contentY + list.height)
                            return entry.mainControl;
                    }
                }
                return null;
            }
            Connections {
                target: list.Window.window
                function onActiveFocusItemChanged() {
                    if (list.Window.activeFocusItem !== list || list.keyboardIndex < 0)
                        return;
                    const nearest = list.nearestRowInView(list.keyboardIndex);
                    if (nearest)
                        nearest.forceActiveFocus(Qt.OtherFocusReason);
                }
            }

            // Tab and a screen reader go through the rows as they show: a row that moves up on
            // new activity, the offer card below them.
            ReadingOrder {
                container: list.contentItem
            }

            // A header that grows or shrinks (the search line arriving, the self row hiding
            // while filtering) keeps a list that stood at its top at its top.
            property bool atTop: true
            onMovementEnded: list.atTop = list.contentY <= list.originY + 1
            onOriginYChanged: if (list.atTop)
                list.contentY = list.originY
            cacheBuffer: 320

            // Laid out by bindings, not a positioner: the header has its height when the list
            // makes it, so the list lays out once instead of again when a Column would measure
            // itself in the next polish.
            header: Item {
                id: head
                readonly property Item searchField: searchLine.item ? searchLine.item.pill : null
                // The search line, made first if it is still its picture.
                function madeSearchField() {
                    searchFace.want();
                    return head.searchField;
                }
                readonly property Item selfControl: selfEntry.mainControl
                width: list.width
                implicitHeight: selfEntry.y + (selfEntry.visible ? selfEntry.height : 0) + 4

                // No friends: a band as high as the title strip's content top.
                Item {
                    id: band
                    visible: !screenState.searchField
                    width: 1
                    height: head.WindowChromeScope.contentTop
                }

                // The first frame shows the line at rest as one painted item; the line itself is
                // made once that frame is out, or at once when it is wanted sooner.
                SearchPillFace {
                    id: searchFace
                    objectName: "mailSearchFace"
                    y: band.visible ? band.height : 0
                    visible: screenState.searchField && !searchLine.item
                    width: head.width
                    placeholder: LocaleScope.texts.mailSearchHint
                    trailingGlyph: "person_add"
                    onFocusWanted: reason => {
                        if (searchLine.item)
                            searchLine.item.pill.focusEditor(reason);
                    }
                }

                Loader {
                    id: searchLine
                    y: searchFace.y
                    active: searchFace.wanted || screenState.query !== ""
                    visible: screenState.searchField
                    width: head.width
                    sourceComponent: SearchPillLine {
                        MailSearchField {
                            width: parent.width
                            screen: screenState
                            invite: function () {
                                page.openInvites(0);
                            }
                        }
                    }
                }

                SelfRow {
                    id: selfEntry
                    y: searchFace.y + (!screenState.searchField ? 0 : searchLine.item ? searchLine.item.height : searchFace.implicitHeight)
                    visible: screenState.selfRowShown
                    width: head.width
                    row: screenState.selfRow
                    time: screenState.selfTime
                    screen: screenState
                }
            }

            delegate: CorrespondentRow {
                id: entry
                required property int index
                readonly property bool leads: entry.index === 0 && !entry.departing && !entry.pooled
                screen: screenState
                onLeadsChanged: page.noteRow(entry)
                Component.onCompleted: page.noteRow(entry)
                readonly property bool holdsKeyboard: entry.mainControl.activeFocus
                onHoldsKeyboardChanged: if (entry.holdsKeyboard)
                    list.keyboardIndex = entry.index
                // A row coming up above on new activity pushes this one down, maybe out of view.
                onYChanged: if (entry.holdsKeyboard)
                    entry.mainControl.FocusReveal.moved()
            }

            footer: Item {
                id: foot
                width: list.width
                implicitHeight: searchEmptyBlock.y + searchEmptyBlock.height + 32 + page.bottomPadding
                // What is left of the view below the header and the rows.
                readonly property real remaining: Math.max(0, list.height - (list.headerItem ? list.headerItem.height : 0) - 40 - page.bottomPadding)

                NotifyOffer {
                    id: offer
                    y: 8
                    width: Math.min(664, foot.width - 16) - 24
                    anchors.horizontalCenter: parent.horizontalCenter
                    screen: screenState
                }

                // The blocks are built only while they show.
                Loader {
                    id: emptyMailBlock
                    y: offer.y + offer.height
                    active: screenState.emptyMail
                    visible: active
                    width: foot.width
                    height: active ? Math.max(item ? item.implicitHeight : 0, foot.remaining - 8) : 0
                    sourceComponent: Item {
                        implicitHeight: emptyMail.implicitHeight

                        EmptyState {
                            id: emptyMail
                            objectName: "mailEmpty"
                            width: parent.width
                            anchors.centerIn: parent
                            illustration: 0
                            title: LocaleScope.texts.mailEmptyTitle
                            body: LocaleScope.texts.mailEmptyDescription
                            action: Component {
                                Row {
                                    spacing: 8

                                    StateAction {
                                        objectName: "inviteFriend"
                                        Component.onCompleted: page.blockAction = this
                                        label: LocaleScope.texts.inviteFlowInvite
                                        action: function () {
                                            page.openInvites(1);
                                        }
                                    }

                                    StateAction {
                                        objectName: "wasInvited"
                                        variant: "ghost"
                                        label: LocaleScope.texts.inviteFlowInvited
                                        action: function () {
                                            page.openInvites(2);
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                Loader {
                    id: searchEmptyBlock
                    y: emptyMailBlock.y + emptyMailBlock.height
                    active: screenState.searchEmpty
                    visible: active
                    width: foot.width
                    height: active ? Math.max(item ? item.implicitHeight : 0, foot.remaining - 8) : 0

                    sourceComponent: Item {
                        implicitHeight: searchEmpty.implicitHeight

                        EmptyState {
                            id: searchEmpty
                            objectName: "mailSearchEmpty"
                            width: parent.width
                            anchors.centerIn: parent
                            icon: "person_search"
                            title: LocaleScope.texts.mailSearchEmptyTitle
                            body: LocaleScope.texts.mailSearchEmptyDescription
                            action: Component {
                                StateAction {
                                    objectName: "clearSearch"
                                    Component.onCompleted: page.blockAction = this
                                    label: LocaleScope.texts.searchClear
                                    action: function () {
                                        screenState.clearSearch();
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        WaveformRefreshControl {
            id: refreshControl
            objectName: "mailRefresh"
            flickable: list
            action: function () {
                return new Promise(function (resolve, reject) {
                    screenState.refresh(resolve, reject);
                });
            }
        }
    }
}
