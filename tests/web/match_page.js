// The part to run from the address (?part=NAME), and the library's lines to
// the console, where match_test.mjs reads them.
'use strict';
var Module = {
  arguments: [new URLSearchParams(location.search).get('part') || ''],
  print: text => console.log(text),
  printErr: text => console.error(text),
};
