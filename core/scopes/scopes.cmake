# The scope machinery the app's and the features' scopes are built of: the nearest scope above
# an item, the root that holds the Dependencies record, feature scopes and their attached
# objects. It names the record without including it, and sees nothing of core/ but utils.
lyrette_library(lyrette_scopes
  SOURCES
    scopes/ancestor_watch.cpp scopes/ancestor_watch.h
    scopes/attached_object.h
    scopes/dependencies_scope.cpp scopes/dependencies_scope.h
    scopes/feature_scope.cpp scopes/feature_scope.h
    scopes/scope_attached.cpp scopes/scope_attached.h
    scopes/scope_controller.h
  LINKS lyrette_utils Qt6::Core Qt6::Quick)
# The scopes watch their items' ancestors through Qt Quick's private change listener.
target_link_libraries(lyrette_scopes PRIVATE Qt6::QuickPrivate)
lyrette_core_library(lyrette_scopes)
