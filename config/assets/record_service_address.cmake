# Run at build time (cmake -P): writes the page's service address as this build's environment gives
# it (VITE_SERVICE_BASE_URL, which the page's build reads) to FILE, and touches FILE only when the
# address changed, so that a changed address rebuilds the page and an unchanged one does not.
set(address "$ENV{VITE_SERVICE_BASE_URL}")
set(recorded "")
if(EXISTS "${FILE}")
  file(READ "${FILE}" recorded)
endif()
if(NOT EXISTS "${FILE}" OR NOT recorded STREQUAL address)
  file(WRITE "${FILE}" "${address}")
endif()
