import QtQuick
import Lyrette.Core
import Lyrette.Library

// The library's search pill: typed text and operators, the chosen picks as chips, and while
// focused a floating list of suggestions under it, all driven from the keyboard.
Item {
    id: searchField

    property string placeholder
    readonly property real sideWidth: pill.sideWidth
    property var onStartOfList: null
    property var onToggleSort: null
    property var onSelectView: null
    // Called when the field takes the focus, ahead of the search that may follow.
    property var onFocused: null

    implicitHeight: pill.implicitHeight
    implicitWidth: pill.implicitWidth

    function focusSearchField() {
        pill.field.input.forceActiveFocus(Qt.ShortcutFocusReason);
    }

    LibrarySearchFieldModel {
        id: model
        objectName: "searchFieldModel"
        // The pill makes its field as it completes.
        focused: pill.field !== null && pill.field.input.activeFocus
        input: pill.field ? pill.field.input : null
        onTextRequested: text => {
            if (pill.text !== text)
                pill.text = text;
        }
        onUnfocusRequested: pill.releaseFocus()
        onFocusTaken: {
            if (typeof searchField.onFocused === "function")
                searchField.onFocused();
        }
        onStartOfList: {
            if (typeof searchField.onStartOfList === "function")
                searchField.onStartOfList();
        }
        onSelectViewRequested: archive => {
            if (typeof searchField.onSelectView === "function")
                searchField.onSelectView(archive);
        }
    }

    SearchPill {
        id: pill
        objectName: "librarySearchPill"
        width: parent.width
        placeholder: searchField.placeholder
        command: "search"
        changed: text => model.typed(text)
        chipModel: model.chips
        chipDelegate: PickChip {
            required property var modelData
            required property int index
            label: modelData.title
            hint: LocaleScope.texts.searchRemoveFilter
            selected: model.armed && index === model.chips.length - 1
            action: () => model.drop(index)
            leading: Component {
                LibrarySearchPickGlyph {
                    pick: modelData
                }
            }
        }
        trailing: trailingViews
    }

    // The clear button while there is text, else the switches. Each is built the first time it
    // shows and then kept, so that a query begun or cleared only swaps which one shows; one that
    // holds the keyboard as it hides goes, so the keyboard never rests on a hidden control.
    component KeptView: Loader {
        property bool shows: false
        visible: shows
        active: false
        onShowsChanged: {
            if (shows) {
                active = true;
            } else if (activeFocus) {
                // As a view swapped out would: the keyboard goes back to the pill's end.
                active = false;
                focus = false;
            }
        }
        Component.onCompleted: active = shows
    }

    Component {
        id: trailingViews
        Item {
            readonly property Item shown: pill.text !== "" ? clearView.item : switchesView.item
            implicitWidth: shown ? shown.implicitWidth : 0
            implicitHeight: shown ? shown.implicitHeight : 0
            KeptView {
                id: clearView
                shows: pill.text !== ""
                sourceComponent: clearButton
            }
            KeptView {
                id: switchesView
                shows: pill.text === ""
                sourceComponent: switches
            }
        }
    }

    Component {
        id: clearButton
        SearchPillGlyph {
            objectName: "clearSearch"
            glyph: "close"
            label: LocaleScope.texts.searchClear
            accessibleLabel: LocaleScope.texts.searchClearQuery(pill.text)
            action: () => {
                pill.text = "";
                model.clearText();
            }
        }
    }

    Component {
        id: switches
        Row {
            Item {
                objectName: "sortSwitch"
                width: model.archiveView ? 0 : sortButton.implicitWidth
                height: sortButton.implicitHeight
                clip: true
                Behavior on width  {
                    NumberAnimation {
                        duration: Motion.reduced ? 0 : 200
                        easing.type: Easing.OutCubic
                    }
                }
                SearchPillGlyph {
                    id: sortButton
                    visible: !model.archiveView
                    glyph: model.sortAscending ? "arrow_upward" : "arrow_downward"
                    label: LocaleScope.texts.librarySortOldestFirst
                    toggled: model.sortAscending
                    action: () => {
                        if (typeof searchField.onToggleSort === "function")
                            searchField.onToggleSort();
                    }
                }
            }
            SearchPillGlyph {
                objectName: "archiveSwitch"
                glyph: "archive"
                label: LocaleScope.texts.searchViewArchive
                toggled: model.archiveView
                action: () => {
                    if (typeof searchField.onSelectView === "function")
                        searchField.onSelectView(!model.archiveView);
                }
            }
        }
    }

    // The suggestions, 8 px under the pill, at most seven rows tall.
    FloatingSurface {
        id: suggestionList
        objectName: "suggestions"
        z: 10
        y: pill.height + 8
        width: searchField.width
        radius: 32
        readonly property bool shown: model.focused && model.rows.length > 0
        opacity: shown ? 1 : 0
        visible: opacity > 0
        enabled: shown
        height: Math.min(column.implicitHeight, 7 * (UserAvatarSize.Compact + 16)) + 24
        clip: true
        Behavior on opacity  {
            NumberAnimation {
                duration: Motion.reduced ? 0 : 200
                easing.type: suggestionList.shown ? Easing.OutCubic : Easing.InCubic
            }
        }
        Accessible.role: Accessible.List

        PointerMoves {
            onMoved: model.pointerMoved()
        }

        Column {
            id: column
            x: 12
            y: 12
            width: parent.width - 24

            Repeater {
                model: model.rows

                PickRow {
                    id: suggestion
                    objectName: "suggestionRow"
                    required property var modelData
                    required property int index
                    width: column.width
                    action: () => model.take(index)
                    title: suggestion.modelData.title
                    subtitle: suggestion.modelData.subtitle || ""
                    lit: model.litIndex === suggestion.index
                    // One row highlighted at a time: the arrows' lit row until the mouse moves.
                    hoverInk: model.litIndex < 0
                    leadingSide: UserAvatarSize.Compact
                    leading: LibrarySearchPickGlyph {
                        inRow: true
                        pick: suggestion.modelData.kind === "archive" ? {
                            "kind": "archive",
                            "glyph": "archive"
                        } : suggestion.modelData
                        ground: suggestion.lit ? AppThemeContext.colors.onPrimaryContainer : AppThemeContext.colors.onSurfaceVariant
                    }
                }
            }
        }
    }
}
