# The records, the HTTP stack and its caches, the local stores, the REST client and the sign-in
# sources; over core/utils only (the mock backend sits above, in its own library).
lyrette_library(lyrette_data
  SOURCES
    data/errors/failure_classification.cpp data/errors/failure_classification.h
    data/media/pending_media_follower.cpp data/media/pending_media_follower.h
    data/models/blocked_user.cpp data/models/blocked_user.h
    data/models/composer_records.cpp data/models/composer_records.h
    data/models/conversation_item.cpp data/models/conversation_item.h
    data/models/correspondent.cpp data/models/correspondent.h
    data/models/correspondent_ref.cpp data/models/correspondent_ref.h
    data/models/introspect_response.cpp data/models/introspect_response.h
    data/models/invite_link.cpp data/models/invite_link.h
    data/models/invite_records.cpp data/models/invite_records.h
    data/models/json_fields.cpp data/models/json_fields.h
    data/models/json_fwd.h
    data/models/json_text.cpp data/models/json_text.h
    data/models/lastfm_connection.cpp data/models/lastfm_connection.h
    data/models/lastfm_recent_track.cpp data/models/lastfm_recent_track.h
    data/models/letter_fields.cpp data/models/letter_fields.h
    data/models/library_auto_archive.cpp data/models/library_auto_archive.h
    data/models/library_search.cpp data/models/library_search.h
    data/models/library_share.cpp data/models/library_share.h
    data/models/media.cpp data/models/media.h
    data/models/media_link.cpp data/models/media_link.h
    data/models/moderation_report.cpp data/models/moderation_report.h
    data/models/moderation_rule.cpp data/models/moderation_rule.h
    data/models/notification_preferences.cpp data/models/notification_preferences.h
    data/models/pending_invite.cpp data/models/pending_invite.h
    data/models/person_name.cpp data/models/person_name.h
    data/models/platform.cpp data/models/platform.h
    data/models/profile_records.cpp data/models/profile_records.h
    data/models/profile_rules.cpp data/models/profile_rules.h
    data/models/reaction.cpp data/models/reaction.h
    data/models/read_marks.cpp data/models/read_marks.h
    data/models/record_hash.h
    data/models/same_moment.h
    data/models/seq_ranges.cpp data/models/seq_ranges.h
    data/models/track_search_result.cpp data/models/track_search_result.h
    data/models/user_profile.cpp data/models/user_profile.h
    data/models/vibe.cpp data/models/vibe.h
    data/models/vibe_words.cpp data/models/vibe_words.h
    data/models/vocabulary_texts.h
    data/networking/fenced_cache.cpp data/networking/fenced_cache.h
    data/networking/fenced_swr_cache.cpp data/networking/fenced_swr_cache.h
    data/networking/http_factory.cpp data/networking/http_factory.h
    data/networking/in_memory_response_cache.h
    data/networking/network_cache.cpp data/networking/network_cache.h
    data/networking/response_middlewares.cpp data/networking/response_middlewares.h
    data/networking/session_end.cpp data/networking/session_end.h
    data/networking/stored_response.h
    data/networking/token_refresh_middleware.cpp data/networking/token_refresh_middleware.h
    data/networking/token_storage.cpp data/networking/token_storage.h
    data/networking/wire_schema_check.cpp data/networking/wire_schema_check.h
    data/sources/auth/auth_failure.cpp data/sources/auth/auth_failure.h
    data/sources/auth/auth_gateway.h
    data/sources/auth/auth_records.cpp data/sources/auth/auth_records.h
    data/sources/auth/browser_sign_in.cpp data/sources/auth/browser_sign_in.h
    data/sources/auth/desktop_auth_gateway.cpp data/sources/auth/desktop_auth_gateway.h
    data/sources/auth/identity_toolkit.cpp data/sources/auth/identity_toolkit.h
    data/sources/auth/loopback_responder.cpp data/sources/auth/loopback_responder.h
    data/sources/auth/mock_auth_gateway.cpp data/sources/auth/mock_auth_gateway.h
    data/sources/auth/provider_credential.cpp data/sources/auth/provider_credential.h
    data/sources/auth/secret_store.cpp data/sources/auth/secret_store.h
    data/sources/auth/secure_session_store.cpp data/sources/auth/secure_session_store.h
    data/sources/local/cache_database.cpp data/sources/local/cache_database.h
    data/sources/local/draft_store.cpp data/sources/local/draft_store.h
    data/sources/local/local_traces.cpp data/sources/local/local_traces.h
    data/sources/local/preference_store.cpp data/sources/local/preference_store.h
    data/sources/local/sql/sql_connection.cpp data/sources/local/sql/sql_connection.h
    data/sources/local/sql/sql_worker.cpp data/sources/local/sql/sql_worker.h
    data/sources/remote/api_error.cpp data/sources/remote/api_error.h
    data/sources/remote/orvanta_api.cpp data/sources/remote/orvanta_api.h
    data/sources/remote/orvanta_api_endpoints.cpp
    data/sources/remote/redacted_url.cpp data/sources/remote/redacted_url.h
    data/sources/remote/response_exceptions.cpp data/sources/remote/response_exceptions.h
    data/sources/remote/transport_exceptions.cpp data/sources/remote/transport_exceptions.h
  LINKS
    lyrette_utils net_middleware
    Qt6::Core Qt6::Network Qt6::Concurrent QCoro6::Core QCoro6::Network
    nlohmann_json::nlohmann_json SQLite::SQLite3 Qt6Keychain::Qt6Keychain ICU::uc ICU::i18n)
lyrette_core_library(lyrette_data)
