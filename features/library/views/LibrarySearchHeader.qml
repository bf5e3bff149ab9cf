import QtQuick
import Lyrette.Core
import Lyrette.Library

// The library's search header: the search field on its pill line.
SearchPillLine {
    id: header

    property var onStartOfList: null
    property var onToggleSort: null
    property var onSelectView: null
    property var onFocused: null

    function focusSearchField() {
        field.focusSearchField();
    }

    LibrarySearchField {
        id: field
        objectName: "librarySearchField"
        width: parent.width
        placeholder: LocaleScope.texts.searchHint
        onStartOfList: header.onStartOfList
        onToggleSort: header.onToggleSort
        onSelectView: header.onSelectView
        onFocused: header.onFocused
    }
}
