// The browser side of HttpClientFetch.cpp: one fetch per request, with its own time-out and body
// cap, aborted for real when the game drops it. Nothing here calls back into the program: the
// client asks for ended requests at its poll, so callbacks run inside the frame as on the desktop.
mergeInto(LibraryManager.library, {
  $MarimoHttp: {
    next: 1,
    live: {},   // id -> request record, until the client takes or drops it
    ended: [],  // ids in the order their requests ended
  },

  marimo_http_start__deps: ['$MarimoHttp'],
  marimo_http_start: function (method, url, contentType, body, bodyLength, timeoutMs, maxBytes) {
    var id = MarimoHttp.next++;
    var controller = new AbortController();
    var record = { status: 0, kind: 0, message: '', body: null, done: false, timedOut: false, tooLarge: false };
    MarimoHttp.live[id] = record;
    var init = {
      method: UTF8ToString(method),
      signal: controller.signal,
      // Redirects are not followed, as on the desktop; a redirect ends the request with an error.
      redirect: 'manual',
      cache: 'no-store',
      credentials: 'omit',
    };
    if (init.method === 'POST') {
      init.body = HEAPU8.slice(body, body + bodyLength);
      init.headers = { 'Content-Type': UTF8ToString(contentType) };
    }
    var timer = setTimeout(function () { record.timedOut = true; controller.abort(); }, timeoutMs);
    record.abort = function () { clearTimeout(timer); controller.abort(); };
    function end(kind, message) {
      if (record.done) return;
      record.done = true;
      clearTimeout(timer);
      record.kind = kind;
      record.message = message || '';
      if (MarimoHttp.live[id] === record) MarimoHttp.ended.push(id);
    }
    fetch(UTF8ToString(url), init).then(async function (response) {
      if (response.type === 'opaqueredirect') {
        end(3, 'the answer is a redirect, which is not followed');
        return;
      }
      var chunks = [];
      var total = 0;
      if (response.body) {
        var reader = response.body.getReader();
        for (;;) {
          var part = await reader.read();
          if (part.done) break;
          total += part.value.length;
          if (total > maxBytes) {
            record.tooLarge = true;
            controller.abort();
            end(2);
            return;
          }
          chunks.push(part.value);
        }
      }
      var all = new Uint8Array(total);
      var at = 0;
      for (var i = 0; i < chunks.length; ++i) { all.set(chunks[i], at); at += chunks[i].length; }
      record.status = response.status;
      record.body = all;
      end(0);
    }).catch(function (error) {
      if (record.timedOut) end(1);
      else if (record.tooLarge) end(2);
      else end(3, String((error && error.message) || error || 'network error'));
    });
    return id;
  },

  // The next ended request's id, or 0.
  marimo_http_next_ended__deps: ['$MarimoHttp'],
  marimo_http_next_ended: function () {
    while (MarimoHttp.ended.length) {
      var id = MarimoHttp.ended.shift();
      if (MarimoHttp.live[id]) return id;
    }
    return 0;
  },

  // 0 answered, 1 timed out, 2 answer over the cap, 3 failed (see marimo_http_message).
  marimo_http_kind__deps: ['$MarimoHttp'],
  marimo_http_kind: function (id) { return MarimoHttp.live[id].kind; },
  marimo_http_status__deps: ['$MarimoHttp'],
  marimo_http_status: function (id) { return MarimoHttp.live[id].status; },
  marimo_http_body_length__deps: ['$MarimoHttp'],
  marimo_http_body_length: function (id) {
    var body = MarimoHttp.live[id].body;
    return body ? body.length : 0;
  },
  marimo_http_copy_body__deps: ['$MarimoHttp'],
  marimo_http_copy_body: function (id, to) {
    var body = MarimoHttp.live[id].body;
    if (body) HEAPU8.set(body, to);
  },
  marimo_http_message_length__deps: ['$MarimoHttp'],
  marimo_http_message_length: function (id) { return lengthBytesUTF8(MarimoHttp.live[id].message) + 1; },
  marimo_http_copy_message__deps: ['$MarimoHttp'],
  marimo_http_copy_message: function (id, to, capacity) { stringToUTF8(MarimoHttp.live[id].message, to, capacity); },

  // Forgets the request, aborting it when it still runs.
  marimo_http_drop__deps: ['$MarimoHttp'],
  marimo_http_drop: function (id) {
    var record = MarimoHttp.live[id];
    if (!record) return;
    delete MarimoHttp.live[id];
    if (!record.done) record.abort();
  },
});
